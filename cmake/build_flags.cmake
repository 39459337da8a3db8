# The user's flags and the build's own. CMAKE_CXX_FLAGS and the linker
# flags are the user's: CMake takes them from CXXFLAGS and LDFLAGS on the
# first configure of a build directory. What a preset adds (-Werror, the
# sanitizers) is in cache variables of its own, put after them on every
# compile and link line, so that a preset never replaces the user's flags:
#
#   FLOODWAVE_CXX_FLAGS     after CMAKE_CXX_FLAGS
#   FLOODWAVE_LINKER_FLAGS  after the executable, shared and module linker flags
#
# The environment's CXXFLAGS and LDFLAGS are kept or refused by name, never
# dropped: configuring fails when one of their flags is not in the
# variables CMake took them into (a -DCMAKE_CXX_FLAGS given beside them, or
# a build directory configured before with other ones, replaces them).
#
# An optimisation level among the user's flags (CXXFLAGS="-O3 ...") is the
# one the build uses: the build type's own (-O2 of RelWithDebInfo), which
# CMake puts after the user's, is left out.
#
# Included after cmake/refuse_fast_math.cmake, which looks at the same
# variables.

set(FLOODWAVE_CXX_FLAGS "" CACHE STRING
    "Compile flags of the build's own, put after CMAKE_CXX_FLAGS (a preset's -Werror or sanitizers)")
set(FLOODWAVE_LINKER_FLAGS "" CACHE STRING
    "Link flags of the build's own, put after the linker flags (a preset's sanitizers)")

function(floodwave_keep_environment_flags variable)
  separate_arguments(given UNIX_COMMAND "$ENV{${variable}}")
  foreach(place IN LISTS ARGN)
    separate_arguments(kept UNIX_COMMAND "$CACHE{${place}}")
    set(dropped "")
    foreach(word IN LISTS given)
      if(NOT word IN_LIST kept)
        list(APPEND dropped "${word}")
      endif()
    endforeach()
    if(dropped)
      list(JOIN dropped " " dropped)
      message(FATAL_ERROR
        "floodwave: the environment's ${variable} holds ${dropped}, which ${place} "
        "(\"$CACHE{${place}}\") does not: the build would drop it without a word. "
        "CMake takes ${variable} into ${place} on the first configure of a build "
        "directory only, and not at all when ${place} is given (-D${place}=..., or a "
        "preset's cache variables). Configure a fresh build directory, give the flags "
        "in ${place} itself, or unset ${variable}.")
    endif()
  endforeach()
endfunction()
get_property(floodwave_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if("CXX" IN_LIST floodwave_languages)
  floodwave_keep_environment_flags(CXXFLAGS CMAKE_CXX_FLAGS)
endif()
floodwave_keep_environment_flags(LDFLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
                                 CMAKE_MODULE_LINKER_FLAGS)

separate_arguments(floodwave_user_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
list(FILTER floodwave_user_flags INCLUDE REGEX "^-O")
if(floodwave_user_flags)
  foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL ${CMAKE_BUILD_TYPE})
    string(TOUPPER "${config}" config)
    string(REGEX REPLACE "(^| )-O[^ ]*" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()

string(APPEND CMAKE_CXX_FLAGS " ${FLOODWAVE_CXX_FLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${FLOODWAVE_LINKER_FLAGS}")
endforeach()

# g++ 12 at -O3 reports overlapping copies inside std::string's own code
# ("," + std::to_string(k) is enough: -Wrestrict, a false report that g++
# 13 no longer makes), which -Werror turns into a failed build. At that
# level, with that compiler, the warning is off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" floodwave_build_type)
  separate_arguments(floodwave_levels UNIX_COMMAND
                     "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${floodwave_build_type}}")
  list(FILTER floodwave_levels INCLUDE REGEX "^-O")
  list(POP_BACK floodwave_levels floodwave_level)
  if(floodwave_level STREQUAL "-O3")
    add_compile_options(-Wno-restrict)
  endif()
endif()
