# Reads src/layers.txt, the table of layers (its own comment tells the
# format), for the build, the include check and the README's table:
#
#   floodwave_read_layer_table(FILE)
#
# sets, in the caller's scope:
#   FLOODWAVE_LAYERS               the layers (folders, or main.cpp), bottom to top
#   FLOODWAVE_LAYER_USES_<layer>   what it may include, as written
#   FLOODWAVE_LAYER_ALLOWED_<layer>  the same with each library's name
#                                  replaced by its layers
#   FLOODWAVE_LAYER_NEVER_<layer>  the libraries it must never link
#   FLOODWAVE_LAYER_WHAT_<layer>   its one line
#   FLOODWAVE_UNITS                the libraries (first folder of each layer,
#                                  or main.cpp), bottom to top
#   FLOODWAVE_UNIT_LINKS_<unit>    the libraries it links itself
#   FLOODWAVE_UNIT_CLOSURE_<unit>  every library linked into it
# and refuses, with the line, a table that does not hold: a use that is not
# below the layer, a library whose layers are not together, a layer that
# links one it must never link.
#
# Works in a project and in a script (cmake -P) alike.

# The library a layer belongs to: its first folder (textio/ending is in
# textio), or the file itself.
function(floodwave_layer_unit layer out)
  string(REGEX REPLACE "/.*$" "" unit "${layer}")
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

# The lines are indented so that CMake prints them as they are, one a line.
function(floodwave_table_refused text)
  message(FATAL_ERROR "the table of layers does not hold:\n  ${text}")
endfunction()

function(floodwave_read_layer_table table)
  file(READ "${table}" text)
  # The descriptions may hold semicolons, which are CMake's list separator.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(layers "")
  set(units "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    set(where "${table}:${number}")
    if(line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)$")
      floodwave_table_refused("${where}: not four fields (folder | uses | never | what)")
    endif()
    set(fields "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
    list(GET fields 0 layer)
    list(GET fields 1 uses)
    list(GET fields 2 never)
    list(GET fields 3 what)
    string(STRIP "${layer}" layer)
    string(REGEX MATCHALL "[^ \t]+" uses "${uses}")
    string(REGEX MATCHALL "[^ \t]+" never "${never}")
    string(STRIP "${what}" what)
    string(REPLACE "${semicolon}" ";" what "${what}")
    if(NOT layer MATCHES "^[a-z_]+(/[a-z_]+)*$|^[a-z_]+\\.cpp$")
      floodwave_table_refused("${where}: \"${layer}\" is neither a folder nor a file of src/")
    endif()
    if(layer IN_LIST layers)
      floodwave_table_refused("${where}: ${layer} is in the table twice")
    endif()
    if(what STREQUAL "")
      floodwave_table_refused("${where}: ${layer} has no description")
    endif()
    floodwave_layer_unit("${layer}" unit)
    if(unit IN_LIST units)
      list(GET units -1 last_unit)
      if(NOT last_unit STREQUAL unit)
        floodwave_table_refused("${where}: the layers of ${unit} are not together in the table")
      endif()
    else()
      list(APPEND units "${unit}")
      set(links_${unit} "")
    endif()

    # Each use names a layer above it in the table, or a library whose
    # layers all are: it stands for them all.
    set(allowed "")
    foreach(use IN LISTS uses)
      set(named "")
      foreach(below IN LISTS layers)
        if(below STREQUAL use OR below MATCHES "^${use}/")
          list(APPEND named "${below}")
        endif()
      endforeach()
      if(NOT named)
        floodwave_table_refused("${where}: ${layer} uses ${use}, which is no layer above it in the table")
      endif()
      list(APPEND allowed ${named})
      floodwave_layer_unit("${use}" used_unit)
      if(NOT used_unit STREQUAL unit)
        list(APPEND links_${unit} "${used_unit}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    list(REMOVE_DUPLICATES links_${unit})

    list(APPEND layers "${layer}")
    set(FLOODWAVE_LAYER_USES_${layer} "${uses}" PARENT_SCOPE)
    set(FLOODWAVE_LAYER_ALLOWED_${layer} "${allowed}" PARENT_SCOPE)
    set(FLOODWAVE_LAYER_NEVER_${layer} "${never}" PARENT_SCOPE)
    set(FLOODWAVE_LAYER_WHAT_${layer} "${what}" PARENT_SCOPE)
    set(never_${layer} "${never}")
    set(line_${layer} "${where}")
  endforeach()

  # What each library brings in with it, the libraries below it first.
  foreach(unit IN LISTS units)
    set(closure "")
    foreach(link IN LISTS links_${unit})
      list(APPEND closure "${link}" ${closure_${link}})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set(closure_${unit} "${closure}")
    set(FLOODWAVE_UNIT_LINKS_${unit} "${links_${unit}}" PARENT_SCOPE)
    set(FLOODWAVE_UNIT_CLOSURE_${unit} "${closure}" PARENT_SCOPE)
  endforeach()

  foreach(layer IN LISTS layers)
    floodwave_layer_unit("${layer}" unit)
    foreach(banned IN LISTS never_${layer})
      if(NOT banned IN_LIST units)
        floodwave_table_refused("${line_${layer}}: ${layer} must never link ${banned}, which is no library of the table")
      endif()
      if(banned IN_LIST closure_${unit})
        # Name the uses that bring it in, to say where to look.
        set(through "")
        foreach(link IN LISTS links_${unit})
          if(link STREQUAL banned OR banned IN_LIST closure_${link})
            list(APPEND through "${link}")
          endif()
        endforeach()
        list(JOIN through ", " through)
        floodwave_table_refused("${line_${layer}}: ${layer} must never link ${banned}, but its uses bring it in (through ${through})")
      endif()
    endforeach()
  endforeach()

  set(FLOODWAVE_LAYERS "${layers}" PARENT_SCOPE)
  set(FLOODWAVE_UNITS "${units}" PARENT_SCOPE)
endfunction()
