# Configures a project in a scratch directory with one set of flags and
# checks the outcome. Run with cmake -P; the -D arguments:
#   SOURCE  the project's source directory (the probe project or the whole one)
#   BINARY  a scratch build directory (emptied first, removed after)
#   ARGS    extra cache arguments, a ;-list
#   ENV     NAME=VALUE environment assignments for the configure and the
#           build, a ;-list
#   EXPECT  refused   configuring fails, refusing FLAG as a flag that
#                     changes floating-point results
#           dropped   configuring fails, refusing to drop FLAG, a flag of
#                     the environment's CXXFLAGS or LDFLAGS
#           accepted  configuring succeeds
#           built     configuring and building succeed
#           kept      configuring (and building, BUILD=ON) succeed, and the
#                     compile line of FILE holds the words of FLAG in their
#                     order, its optimisation level last
#   FLAG    the flag(s) of the outcome
#   FILE    the source whose compile line EXPECT=kept reads (probe.cpp)
#   BUILD   ON: build after configuring (built; kept)
#   OUTPUT  a text the configure output must hold
if(EXPECT STREQUAL "kept")
  list(APPEND ARGS -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
endif()
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENV}
          ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" -DFLOODWAVE_TESTS=OFF ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(configured "${output}")
if(result EQUAL 0 AND (EXPECT STREQUAL "built" OR BUILD))
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENV} ${CMAKE_COMMAND} --build "${BINARY}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE "${BINARY}")
    message(FATAL_ERROR "the build with ${ARGS} ${ENV} failed:\n${output}")
  endif()
endif()
if(EXISTS "${BINARY}/compile_commands.json")
  file(READ "${BINARY}/compile_commands.json" commands)
endif()
file(REMOVE_RECURSE "${BINARY}")

if(OUTPUT)
  string(FIND "${configured}" "${OUTPUT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configuring with ${ARGS} ${ENV} does not say \"${OUTPUT}\":\n${configured}")
  endif()
endif()

if(EXPECT MATCHES "^(accepted|built|kept)$")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure with ${ARGS} ${ENV} failed:\n${configured}")
  endif()
  if(NOT EXPECT STREQUAL "kept")
    return()
  endif()
  # The compile line of FILE, from the compilation database.
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(line "")
  foreach(at RANGE ${last})
    string(JSON file GET "${commands}" ${at} file)
    if(file MATCHES "/${FILE}$")
      string(JSON line GET "${commands}" ${at} command)
      break()
    endif()
  endforeach()
  if(line STREQUAL "")
    message(FATAL_ERROR "no compile line of ${FILE}")
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  separate_arguments(wanted UNIX_COMMAND "${FLAG}")
  set(from 0)
  foreach(word IN LISTS wanted)
    list(SUBLIST words ${from} -1 rest)
    list(FIND rest "${word}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${FLAG} (from ${ENV} ${ARGS}) is not kept: ${word} is missing or out of order in\n${line}")
    endif()
    math(EXPR from "${from} + ${found} + 1")
  endforeach()
  set(levels_wanted ${wanted})
  list(FILTER levels_wanted INCLUDE REGEX "^-O")
  set(levels ${words})
  list(FILTER levels INCLUDE REGEX "^-O")
  if(levels_wanted)
    list(POP_BACK levels_wanted level_wanted)
    list(POP_BACK levels level)
    if(NOT level STREQUAL level_wanted)
      message(FATAL_ERROR "${level_wanted} (from ${ENV} ${ARGS}) is overridden by ${level}:\n${line}")
    endif()
  endif()
  return()
endif()

if(result EQUAL 0)
  message(FATAL_ERROR "configure with ${ARGS} ${ENV} was accepted; ${FLAG} must be refused")
endif()
if(EXPECT STREQUAL "refused")
  set(refusal "refuses flags that change floating-point results")
else()
  set(refusal "the build would drop it without a word")
endif()
string(REGEX REPLACE "[ \n]+" " " said "${configured}")
string(FIND "${said}" "${refusal}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "configure failed for another reason:\n${configured}")
endif()
string(FIND "${said}" "${FLAG}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the refusal does not name ${FLAG}:\n${configured}")
endif()
