// The AVX2 kernels are compiled into the one portable binary: every file
// that holds one compiles with the baseline flags and marks only its own
// functions for AVX2, between FLOODWAVE_AVX2_BEGIN and FLOODWAVE_AVX2_END.
// Headers are included before the region, so that any inline function the
// compiler keeps out of line stays baseline code, and the functions inside
// the region have internal linkage or names of their own: the linker can
// never hand an AVX2 body to the plain path.
#pragma once


#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLOODWAVE_AVX2_KERNEL 1
#if defined(__clang__)
#define FLOODWAVE_AVX2_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define FLOODWAVE_AVX2_END _Pragma("clang attribute pop")
#else
#define FLOODWAVE_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define FLOODWAVE_AVX2_END _Pragma("GCC pop_options")
#endif
#else
#define FLOODWAVE_AVX2_KERNEL 0
#endif
