# Configures the project in a scratch directory with one set of flags and
# checks the outcome: refused with the flag named (EXPECT=refused FLAG=...)
# or configured (EXPECT=accepted). Run with cmake -P; the -D arguments:
#   SOURCE  the project's source directory
#   BINARY  a scratch build directory (emptied first)
#   ARGS    extra cache arguments, a ;-list
#   ENV     NAME=VALUE environment assignments for the configure, a ;-list
#   EXPECT  refused | accepted
#   FLAG    the flag the refusal must name
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENV}
          ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" -DFLOODWAVE_TESTS=OFF ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${BINARY}")

if(EXPECT STREQUAL "accepted")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure with ${ARGS} ${ENV} failed:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "configure with ${ARGS} ${ENV} was accepted; ${FLAG} must be refused")
endif()
if(NOT output MATCHES "refuses flags that change floating-point results")
  message(FATAL_ERROR "configure failed for another reason:\n${output}")
endif()
string(FIND "${output}" "${FLAG}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the refusal does not name ${FLAG}:\n${output}")
endif()
