# The one rule for optional parts of the build: a part that needs something
# a machine may lack (a library, a Python module, a program the tests run)
# is looked for when configuring. Found, the part is built and its tests
# run; missing, configuring says in one line what is not built and why, and
# everything else builds as before. Nothing is fetched at build time, and
# no optional part changes a byte the program writes.
#
#   floodwave_optional_part(ID PART "what is built" NEEDS "what it needs"
#                           [PROGRAM name...] [PACKAGE name [args...]]
#                           [PKG_CONFIG module...])
#
# looks for every PROGRAM (its path in the cache as FLOODWAVE_<ID>_PROGRAM),
# the PACKAGE (find_package(name args... QUIET): its imported targets are
# visible in the calling directory) and the PKG_CONFIG modules (the
# imported target PkgConfig::FLOODWAVE_<ID>), and sets FLOODWAVE_HAVE_<ID>
# to ON when all are there. The cache option FLOODWAVE_WITH_<ID> (ON by
# default) turns the part off even where it could be built; a preset sets it
# to OFF where a part must not be built.
#
# The README (Building and testing) lists the parts and the builds that
# have them.

function(floodwave_optional_part id)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PART;NEEDS" "PROGRAM;PACKAGE;PKG_CONFIG")
  if(NOT arg_PART OR NOT arg_NEEDS)
    message(FATAL_ERROR "floodwave_optional_part(${id}): PART and NEEDS are required")
  endif()
  option(FLOODWAVE_WITH_${id} "Build ${arg_PART} when ${arg_NEEDS} is found" ON)

  set(found ON)
  if(NOT FLOODWAVE_WITH_${id})
    set(found OFF)
    set(reason "turned off (FLOODWAVE_WITH_${id}=OFF)")
  else()
    set(reason "${arg_NEEDS} not found")
    if(arg_PROGRAM)
      find_program(FLOODWAVE_${id}_PROGRAM NAMES ${arg_PROGRAM})
      if(NOT FLOODWAVE_${id}_PROGRAM)
        set(found OFF)
      endif()
    endif()
    if(arg_PACKAGE)
      list(GET arg_PACKAGE 0 package)
      find_package(${arg_PACKAGE} QUIET)
      if(NOT ${package}_FOUND)
        set(found OFF)
      endif()
    endif()
    if(arg_PKG_CONFIG)
      find_package(PkgConfig QUIET)
      if(PkgConfig_FOUND)
        pkg_check_modules(FLOODWAVE_${id} QUIET IMPORTED_TARGET ${arg_PKG_CONFIG})
      endif()
      if(NOT FLOODWAVE_${id}_FOUND)
        set(found OFF)
      endif()
    endif()
  endif()

  set(FLOODWAVE_HAVE_${id} ${found} PARENT_SCOPE)
  if(found)
    message(STATUS "floodwave: ${arg_PART}: built")
  else()
    message(STATUS "floodwave: ${arg_PART} not built: ${reason}")
  endif()
endfunction()
