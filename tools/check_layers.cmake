# The layer check: reads every #include "..." of the sources under
# SOURCE_DIR (src/ by default) and fails on an include that the table of
# layers below does not allow. Run as
#
#   cmake -DSOURCE_DIR=src -P tools/check_layers.cmake
#
# Every file belongs to the first layer whose pattern matches its path
# (relative to SOURCE_DIR); a layer may include itself and the layers listed
# with it, nothing else. An include that names no file under SOURCE_DIR is a
# failure too: every include of ours is written from the source root.

cmake_minimum_required(VERSION 3.25)

# ---- The layers, bottom to top: name, folder ----
# Each layer is a folder (a library of src/CMakeLists.txt, or a part of one
# that the folder's name shows), so the tree alone tells what may include
# what.
set(layer_patterns
  "core|^core/"
  # Composing and parsing text in memory (layouts and editing, the answer
  # syntax, the report messages): never a channel or the end of the process.
  "text|^text/"
  # The text layer proper, bottom to top: the status line on a terminal;
  # the end of the process, which completes the channels through the hook
  # they register; the channels, which end the process on a refused write;
  # the console reads, which end it at the end of the input.
  "textio-terminal|^textio/terminal/"
  "textio-ending|^textio/ending/"
  "textio-channels|^textio/channels/"
  "textio-console|^textio/console/"
  # The correctly rounded power, pure numerics, beside the text layer.
  "power|^power/"
  # Pure drawing code (axes, ticks, the SVG writer) that the companion
  # programs share: it composes strings and includes nothing of ours.
  "drawing|^drawing/"
  # The time loop's clock, which time levels get a row, a node's distance:
  # plain arithmetic, including nothing of ours.
  "output-times|^output_times/"
  "hydraulics|^hydraulics/"
  # The tables of the results file, which the companions read it by.
  "report-tables|^report_tables/"
  "report|^report/"
  # The checks of the answers and the values derived from them, without the
  # dialogue's channels: what companion programs hold answers against.
  "answer-rules|^answer_rules/"
  # The questions in their order and where a refusal leads, without the
  # dialogue's channels: what a replay of an answers text runs on.
  "questions|^questions/"
  "dialogue|^dialogue/"
  "driver|^driver/"
  # What the two companion programs share (results files read back, the
  # endings, CSV, the summary's columns, options): below both, above the
  # pure layers, and nothing under it may use it.
  "companion|^companion/"
  # From named answers to a checked, prepared run and a run stepped one
  # level at a time: the one road every front end but the dialogue takes.
  "run|^run/"
  # Companion programs, beside the driver: never the text layer proper
  # (channels, console reads, ending), so that they choose their own exit
  # status.
  "plot|^plot/"
  "study|^study/"
  # The Python module, a top layer beside the companions: the computation
  # and the results files, never the channels, the dialogue or the driver.
  "python|^python/"
  "main|^main\\.cpp$")

# ---- What each layer may include besides itself ----
set(textio "textio-terminal;textio-ending;textio-channels;textio-console")
set(allowed_core "")
set(allowed_text "core")
set(allowed_textio-terminal "")
set(allowed_textio-ending "core;text;textio-terminal")
set(allowed_textio-channels "core;text;textio-terminal;textio-ending")
set(allowed_textio-console "core;text;textio-ending")
set(allowed_power "")
set(allowed_drawing "")
set(allowed_output-times "")
set(allowed_hydraulics "core;power;output-times")
set(allowed_report-tables "core;text")
set(allowed_report "core;text;report-tables;output-times")
set(allowed_answer-rules "core;power;hydraulics")
set(allowed_questions "core;text;power;hydraulics;answer-rules")
set(allowed_dialogue "core;text;${textio};power;hydraulics;answer-rules;questions")
set(allowed_driver "core;text;${textio};power;hydraulics;output-times;report-tables;report;answer-rules;dialogue")
set(allowed_companion "core;text;power;report-tables;drawing")
set(allowed_run "core;text;output-times;hydraulics;answer-rules;companion")
set(companion_programs_allowed "core;text;power;hydraulics;output-times;report-tables;answer-rules;drawing;companion;run")
set(allowed_plot "${companion_programs_allowed}")
set(allowed_study "${companion_programs_allowed}")
set(allowed_python "core;text;power;hydraulics;output-times;answer-rules;questions;companion;run")
set(allowed_main "driver")

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()

function(layer_of path out)
  foreach(entry ${layer_patterns})
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} name)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 pattern)
    if(path MATCHES "${pattern}")
      set(${out} "${name}" PARENT_SCOPE)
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
    if(NOT target_layer IN_LIST allowed_${layer})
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
