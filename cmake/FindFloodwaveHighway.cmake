# What the vector kernel is built with, looked for as one package for the
# rule of optional parts: Highway's headers (libhwy-dev). Sets
# FloodwaveHighway_FOUND; found, the interface library floodwave_highway
# carries the include directory and the settings below.
#
# Only the headers are used: Highway's operations are inline templates, and
# the kernel table asks the CPU itself which targets it runs. The shared
# library (libhwy1) would bring nothing else but a start-up routine that
# valgrind cannot run (rdtscp), so it is not linked and the package needs
# no library of Highway's. Debian installs the same headers for every
# architecture (Multi-Arch: same), so a cross build takes the host's
# (NO_CMAKE_FIND_ROOT_PATH). With FLOODWAVE_HIGHWAY_HEADERS_ONLY (the
# aarch64 preset) only the build's own target is compiled (NEON on 64-bit
# ARM, always present): nothing to choose at run time. Highway's internal
# debug checks, which would call into the library, stay off.
#
# The AVX-512 target of the newer CPUs, AVX3_DL, holds no kernel of ours
# and is disabled. With -march=native on such a CPU (AVX-512 with VNNI,
# VBMI2, VAES, ...) it would be the flags' best baseline, which Highway
# 1.0.3 compiles as its static target yet leaves out of the targets it
# compiles (its test of the baseline names a macro that does not exist):
# every source including <hwy/foreach_target.h> then fails with "best
# baseline should be included in dynamic targets". Disabled, the best
# baseline is AVX3, a target of the kernel table. As always, Highway
# compiles the targets at or above the flags' baseline: with -march=native
# the table holds the plain kernel and the CPU's own target (avx3 on an
# AVX-512 CPU), and no slower one, which such a CPU would never pick.

find_path(HWY_INCLUDE_DIR hwy/highway.h NO_CMAKE_FIND_ROOT_PATH)
set(FloodwaveHighway_FOUND FALSE)
if(HWY_INCLUDE_DIR)
  set(FloodwaveHighway_FOUND TRUE)
  if(NOT TARGET floodwave_highway)
    add_library(floodwave_highway INTERFACE)
    target_include_directories(floodwave_highway SYSTEM INTERFACE ${HWY_INCLUDE_DIR})
    target_compile_definitions(floodwave_highway INTERFACE HWY_IS_DEBUG_BUILD=0
                               HWY_DISABLED_TARGETS=HWY_AVX3_DL)
    if(FLOODWAVE_HIGHWAY_HEADERS_ONLY)
      target_compile_definitions(floodwave_highway INTERFACE HWY_COMPILE_ONLY_STATIC)
    endif()
  endif()
endif()
