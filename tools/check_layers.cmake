# The layer check: reads every #include "..." of the sources under
# SOURCE_DIR (src/ by default) and fails on an include that the table of
# layers (TABLE, src/layers.txt by default) does not allow. Run as
#
#   cmake [-DSOURCE_DIR=src] [-DTABLE=src/layers.txt] -P tools/check_layers.cmake
#
# Every file belongs to the layer of the table whose folder holds it most
# closely (textio/ending/ before textio/), or that is the file itself; a
# layer may include itself and the layers it uses, nothing else. An include
# that names no file under SOURCE_DIR is a failure too: every include of
# ours is written from the source root. Reading the table also checks the
# table (cmake/layer_table.cmake).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/layer_table.cmake")

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()
if(NOT TABLE)
  get_filename_component(TABLE "${CMAKE_CURRENT_LIST_DIR}/../src/layers.txt" ABSOLUTE)
endif()
floodwave_read_layer_table("${TABLE}")

# The deepest layers first, so that a file of textio/ending/ is not taken
# for one of a textio/ layer.
set(layers_deepest_first "")
foreach(depth RANGE 4 0 -1)
  foreach(layer IN LISTS FLOODWAVE_LAYERS)
    string(REGEX MATCHALL "/" slashes "${layer}")
    list(LENGTH slashes slash_count)
    if(slash_count EQUAL depth)
      list(APPEND layers_deepest_first "${layer}")
    endif()
  endforeach()
endforeach()

function(layer_of path out)
  foreach(layer IN LISTS layers_deepest_first)
    if(path STREQUAL layer OR path MATCHES "^${layer}/")
      set(${out} "${layer}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(failures "")
set(checked 0)
foreach(source ${sources})
  layer_of("${source}" layer)
  if(layer STREQUAL "")
    string(APPEND failures "  ${source}: in no layer of the table\n")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]*\"" includes "${text}")
  foreach(include ${includes})
    string(REGEX REPLACE "^#[ \t]*include[ \t]*\"([^\"]*)\"$" "\\1" target "${include}")
    math(EXPR checked "${checked} + 1")
    if(NOT EXISTS "${SOURCE_DIR}/${target}")
      string(APPEND failures "  ${source}: includes \"${target}\", which is no file of the source root\n")
      continue()
    endif()
    layer_of("${target}" target_layer)
    if(target_layer STREQUAL layer)
      continue()
    endif()
    if(NOT target_layer IN_LIST FLOODWAVE_LAYER_ALLOWED_${layer})
      string(APPEND failures
             "  ${source}: includes \"${target}\": ${layer} may not include ${target_layer}\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources file_count)
if(failures)
  message(FATAL_ERROR "layer check failed:\n${failures}")
endif()
message(STATUS "layer check: ${file_count} files, ${checked} includes, all allowed")
