# Refuses, at configure time, the flags that let the compiler or the start-up
# code change how floating point rounds. The printed digits of every run
# depend on each rounding; such a flag gives a program that differs from
# the reference without saying so. Our own -ffp-contract=off -fno-fast-math
# come after the user's flags on the compile lines, but not on the link
# line, where -ffast-math (or -Ofast) links start-up code that flushes
# subnormal numbers to zero: a tiny depth or Manning coefficient then
# changes the dialogue's digits and even the way a run ends.
#
# Looked at: CMAKE_CXX_FLAGS and CMAKE_CXX_FLAGS_<CONFIG> for every known
# configuration, the executable, shared and module linker flags (each with
# its per-configuration variants), and the CXXFLAGS and LDFLAGS of the
# environment (which CMake copies into those on the first configure).
# -fno-math-errno is allowed: it changes no value.

set(floodwave_refused_float_flags
    -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math
    -ffp-contract=fast -ffp-contract=on -ffp-model=fast -ffinite-math-only -fno-signed-zeros)

function(floodwave_refuse_fast_math)
  set(configs DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
    string(TOUPPER "${config}" config)
    list(APPEND configs ${config})
  endforeach()
  list(REMOVE_DUPLICATES configs)

  set(places CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
             CMAKE_MODULE_LINKER_FLAGS)
  foreach(config IN LISTS configs)
    list(APPEND places CMAKE_CXX_FLAGS_${config} CMAKE_EXE_LINKER_FLAGS_${config}
                       CMAKE_SHARED_LINKER_FLAGS_${config} CMAKE_MODULE_LINKER_FLAGS_${config})
  endforeach()

  set(found "")
  foreach(place IN LISTS places)
    separate_arguments(words UNIX_COMMAND "${${place}}")
    foreach(word IN LISTS words)
      if(word IN_LIST floodwave_refused_float_flags)
        list(APPEND found "${word} in ${place}")
      endif()
    endforeach()
  endforeach()
  foreach(variable CXXFLAGS LDFLAGS)
    separate_arguments(words UNIX_COMMAND "$ENV{${variable}}")
    foreach(word IN LISTS words)
      if(word IN_LIST floodwave_refused_float_flags)
        list(APPEND found "${word} in the environment's ${variable}")
      endif()
    endforeach()
  endforeach()

  if(found)
    list(JOIN found "\n  " listing)
    message(FATAL_ERROR
      "floodwave refuses flags that change floating-point results:\n  ${listing}\n"
      "Every digit the program prints depends on the rounding of each operation in "
      "its written order. These flags let the compiler reorder or contract operations, "
      "or link start-up code that flushes subnormal numbers to zero, so the program "
      "would print different digits (and may end a run differently) without any "
      "warning. Remove them (-fno-math-errno is allowed) and configure again in a "
      "fresh build directory.")
  endif()
endfunction()

floodwave_refuse_fast_math()
