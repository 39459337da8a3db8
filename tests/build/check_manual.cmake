# Renders one manual page with groff's man macros and every warning turned
# on, and fails on any warning; then checks that the usual sections are
# there, in the usual order (ENVIRONMENT, where a page has it, after EXIT
# STATUS; a page may add sections of its own between DESCRIPTION and
# OPTIONS), and that its title names the version `floodwave --version`
# prints. Run with cmake -P; -DGROFF=... -DPAGE=... -DVERSION=...
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE} does not render cleanly (status ${result}):\n${warnings}")
endif()

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
list(TRANSFORM headings REPLACE "^\\.SH +\"?([^\"]*)\"?$" "\\1")
# ENVIRONMENT is there only for a program that reads a variable.
set(expected NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
list(FIND headings ENVIRONMENT environment)
if(environment GREATER_EQUAL 0)
  list(INSERT expected 5 ENVIRONMENT)
endif()
# Sections of the page's own, between DESCRIPTION and OPTIONS, are set aside.
list(FIND headings DESCRIPTION description)
list(FIND headings OPTIONS options)
if(description GREATER_EQUAL 0 AND options GREATER description)
  math(EXPR first "${description} + 1")
  math(EXPR count "${options} - ${first}")
  if(count GREATER 0)
    list(SUBLIST headings ${first} ${count} own)
    list(REMOVE_ITEM headings ${own})
  endif()
endif()
if(NOT headings STREQUAL expected)
  message(FATAL_ERROR "${PAGE}: sections are\n  ${headings}\nexpected\n  ${expected}")
endif()

# The title line's fourth field: "floodwave VERSION", the project's version.
file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"floodwave ${VERSION}\"")
  message(FATAL_ERROR "${PAGE}: the title line does not name floodwave ${VERSION}:\n  ${title}")
endif()
