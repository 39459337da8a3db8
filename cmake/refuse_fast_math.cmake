# Refuses, at configure time, the flags that let the compiler or the start-up
# code change how floating point rounds. The printed digits of every run
# depend on each rounding; such a flag gives a program that differs from
# the reference without saying so. Our own -ffp-contract=off -fno-fast-math
# come after the user's flags on the compile lines, but not on the link
# line, where -ffast-math (or -Ofast) links start-up code that flushes
# subnormal numbers to zero: a tiny depth or Manning coefficient then
# changes the dialogue's digits and even the way a run ends. Nor do they
# undo the flags that compute in another precision: x87 arithmetic
# (-mfpmath=387 or both, SSE turned off, -m32) keeps intermediates in
# extended precision, -fsingle-precision-constant rounds every double
# constant to float, -ffp-eval-method=double|extended widens float
# expressions; -mpc32/-mpc64 link start-up code that shortens the x87
# precision the C library computes in.
#
# Looked at: the compiler's own arguments (CXX="g++ -ffast-math" or a list
# in CMAKE_CXX_COMPILER, kept by CMake as CMAKE_CXX_COMPILER_ARG1 and put on
# every compile and link line), CMAKE_CXX_FLAGS and CMAKE_CXX_FLAGS_<CONFIG>
# for every known configuration, the executable, shared and module linker
# flags (each with its per-configuration variants), the build's own flags
# of cmake/build_flags.cmake (a preset's), and the CXXFLAGS and
# LDFLAGS of the environment (which CMake copies into those on the first
# configure); the same for C should the project enable it. A compiler
# launcher (ccache) only runs the compiler and is not looked at.
# Allowed: -fno-math-errno, -fno-trapping-math, -frounding-math,
# -ffp-model=precise|strict, -ffp-exception-behavior=..., -march=native:
# none of them changes a value the program computes.

set(floodwave_refused_float_flags
    -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math
    -ffp-contract=fast -ffp-contract=on -ffp-contract=fast-honor-pragmas
    -ffp-model=fast -ffp-model=aggressive -ffinite-math-only -fno-signed-zeros
    -fno-honor-nans -fno-honor-infinities -fapprox-func -mrecip
    -fcx-limited-range -fcx-fortran-rules -fsingle-precision-constant
    -mno-sse -mno-sse2 -m32 -mpc32 -mpc64 -mno-ieee-fp)

# Families refused but for one value: any x87 unit in the arithmetic, any
# handling of subnormal numbers but IEEE's, any evaluation precision but the
# source's, any approximate reciprocal.
function(floodwave_refused_float_flag word result)
  set(refused FALSE)
  if(word IN_LIST floodwave_refused_float_flags)
    set(refused TRUE)
  elseif(word MATCHES "^-mfpmath=(.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "sse")
      set(refused TRUE)
    endif()
  elseif(word MATCHES "^-fdenormal-fp-math(-f32)?=(.*)$")
    if(NOT CMAKE_MATCH_2 MATCHES "^ieee(,ieee)?$")
      set(refused TRUE)
    endif()
  elseif(word MATCHES "^-ffp-eval-method=(.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "source")
      set(refused TRUE)
    endif()
  elseif(word MATCHES "^-mrecip=" AND NOT word STREQUAL "-mrecip=none")
    set(refused TRUE)
  endif()
  set(${result} ${refused} PARENT_SCOPE)
endfunction()

function(floodwave_refuse_fast_math)
  set(configs DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
    string(TOUPPER "${config}" config)
    list(APPEND configs ${config})
  endforeach()
  list(REMOVE_DUPLICATES configs)

  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  list(REMOVE_ITEM languages NONE)
  set(places "")
  foreach(lang IN LISTS languages)
    list(APPEND places CMAKE_${lang}_COMPILER_ARG1 CMAKE_${lang}_FLAGS)
    foreach(config IN LISTS configs)
      list(APPEND places CMAKE_${lang}_FLAGS_${config})
    endforeach()
  endforeach()
  list(APPEND places CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS
                     FLOODWAVE_CXX_FLAGS FLOODWAVE_LINKER_FLAGS)
  foreach(config IN LISTS configs)
    list(APPEND places CMAKE_EXE_LINKER_FLAGS_${config} CMAKE_SHARED_LINKER_FLAGS_${config}
                       CMAKE_MODULE_LINKER_FLAGS_${config})
  endforeach()

  set(found "")
  foreach(place IN LISTS places)
    set(where "${place}")
    if(place MATCHES "^CMAKE_(.*)_COMPILER_ARG1$")
      set(where "${place} (the compiler's own arguments, from CXX or CMAKE_${CMAKE_MATCH_1}_COMPILER)")
      if(CMAKE_MATCH_1 STREQUAL "C")
        set(where "${place} (the compiler's own arguments, from CC or CMAKE_C_COMPILER)")
      endif()
    endif()
    separate_arguments(words UNIX_COMMAND "${${place}}")
    foreach(word IN LISTS words)
      floodwave_refused_float_flag("${word}" refused)
      if(refused)
        list(APPEND found "${word} in ${where}")
      endif()
    endforeach()
  endforeach()
  set(variables CXXFLAGS LDFLAGS)
  if("C" IN_LIST languages)
    list(APPEND variables CFLAGS)
  endif()
  foreach(variable IN LISTS variables)
    separate_arguments(words UNIX_COMMAND "$ENV{${variable}}")
    foreach(word IN LISTS words)
      floodwave_refused_float_flag("${word}" refused)
      if(refused)
        list(APPEND found "${word} in the environment's ${variable}")
      endif()
    endforeach()
  endforeach()

  if(found)
    list(JOIN found "\n  " listing)
    message(FATAL_ERROR
      "floodwave refuses flags that change floating-point results:\n  ${listing}\n"
      "Every digit the program prints depends on the rounding of each operation in "
      "its written order. These flags let the compiler reorder, contract or approximate "
      "operations or compute them in another precision, or link start-up code that "
      "flushes subnormal numbers to zero, so the program "
      "would print different digits (and may end a run differently) without any "
      "warning. Remove them (-fno-math-errno is allowed) and configure again in a "
      "fresh build directory.")
  endif()
endfunction()

floodwave_refuse_fast_math()
