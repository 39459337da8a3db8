# Renders one manual page with groff's man macros and every warning turned
# on, and fails on any warning; then checks that the usual sections are
# there, in the usual order. Run with cmake -P; -DGROFF=... -DPAGE=...
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE} does not render cleanly (status ${result}):\n${warnings}")
endif()

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
list(TRANSFORM headings REPLACE "^\\.SH +\"?([^\"]*)\"?$" "\\1")
set(expected NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
if(NOT headings STREQUAL expected)
  message(FATAL_ERROR "${PAGE}: sections are\n  ${headings}\nexpected\n  ${expected}")
endif()
