// x^y for the exponents 2/3 and 4/3 on four operands with AVX2, for the
// files that hold AVX2 kernels (power_vector_avx2.cpp, and the friction
// pass of interior_passes_avx2.cpp, which takes the power inside its loop).
//
// Each lane goes through exactly the operations of the scalar fast path
// (FastApproxFixed and RoundFast of power_fast.h), in the same order and in
// double precision, and IEEE arithmetic rounds each of them the same way in
// a lane as in a scalar register; the three table look-ups become gathers.
// So every lane gets the same approximation v, within the same proven
// relative error 2^-50.5 of x^y, and the same rounding test with 2^-47: a
// lane the test accepts holds the float PowF gives, and a lane it declines
// goes to PowF itself, as does every operand that is not a positive normal
// float (zero, subnormal, infinite, not a number, negative). The walk over
// every positive float in the tests checks the lanes against PowF.
//
// Everything here has internal linkage and is compiled for AVX2: include
// this header only in such a file, after its other headers.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>  // the AVX2 kernels exist on x86-64 only
#endif

#include <cstdint>

#include "power/avx2_region.h"
#include "power/power.h"
#include "power/power_fast.h"
#include "power/power_tables.h"

#if FLOODWAVE_AVX2_KERNEL

FLOODWAVE_AVX2_BEGIN
namespace floodwave::power_detail {
namespace {

inline __m128i Splat(std::uint32_t bits) {
  return _mm_set1_epi32(static_cast<int>(bits));
}

// table[index] for four indices. The masked form with every lane enabled:
// the plain one starts from an undefined register, which some compilers
// warn about.
inline __m256d Gather(const double* table, __m128i index) {
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, all, 8);
}

// FastApproxFixed on four operand bits ix (positive normal floats).
inline __m256d FastApproxFixed4(__m128i ix, const FixedExponentTables& tables) {
  static_assert(kBinomialDegree == 5,
                "the scheme below is the scalar one for this degree");
  static_assert(sizeof(LogEntry) == 3 * sizeof(double),
                "the gather below steps through the log table by three doubles");
  // the logarithm reduction: x = 2^k z, subinterval i, r = z invc - 1
  const __m128i tmp = _mm_sub_epi32(ix, Splat(kLogOffset));
  const __m128i i = _mm_and_si128(_mm_srli_epi32(tmp, 23 - kLogTableBits),
                                  Splat((1u << kLogTableBits) - 1));
  const __m128i k = _mm_srai_epi32(tmp, 23);
  const __m128i iz = _mm_sub_epi32(ix, _mm_and_si128(tmp, Splat(0xff800000u)));
  const __m256d z = _mm256_cvtps_pd(_mm_castsi128_ps(iz));
  // LogEntry is three doubles: invc of entry i is double 3 i of the table
  const __m128i i3 = _mm_add_epi32(_mm_add_epi32(i, i), i);
  const __m256d invc = Gather(&kLogTable[0].invc, i3);
  const __m256d r = _mm256_sub_pd(_mm256_mul_pd(z, invc), _mm256_set1_pd(1.0));

  // (1 + r)^y by the binomial series, grouped as the scalar form groups it
  const auto& b = tables.binomial;
  const __m256d r2 = _mm256_mul_pd(r, r);
  const __m256d b12 =
      _mm256_add_pd(_mm256_set1_pd(b[0]), _mm256_mul_pd(_mm256_set1_pd(b[1]), r));
  const __m256d b34 =
      _mm256_add_pd(_mm256_set1_pd(b[2]), _mm256_mul_pd(_mm256_set1_pd(b[3]), r));
  const __m256d b35 = _mm256_add_pd(b34, _mm256_mul_pd(_mm256_set1_pd(b[4]), r2));
  const __m256d P = _mm256_add_pd(
      _mm256_set1_pd(1.0),
      _mm256_mul_pd(r, _mm256_add_pd(b12, _mm256_mul_pd(r2, b35))));

  // 2^(k y) (1/invc)^y (1 + r)^y
  const __m128i k_at = _mm_sub_epi32(k, _mm_set1_epi32(kFixedMinK));
  const __m256d two_ky = Gather(tables.two_ky.data(), k_at);
  const __m256d c_y = Gather(tables.c_y.data(), i);
  return _mm256_mul_pd(_mm256_mul_pd(two_ky, c_y), P);
}

// RoundFast on four lanes: the floats below and the mask of the lanes where
// v - d and v + d round alike.
inline int RoundFast4(__m256d v, double rel_err, __m128& result) {
  const __m256d d = _mm256_mul_pd(v, _mm256_set1_pd(rel_err));
  const __m128 below = _mm256_cvtpd_ps(_mm256_sub_pd(v, d));
  const __m128 above = _mm256_cvtpd_ps(_mm256_add_pd(v, d));
  result = below;
  return _mm_movemask_ps(_mm_cmpeq_ps(below, above));
}

// The lanes whose operand is a positive normal float, as PowF tests it:
// ix - 0x00800000 below 0x7f000000 as unsigned numbers.
inline int NormalLanes(__m128i ix) {
  const __m128i d = _mm_sub_epi32(ix, Splat(0x00800000u));
  const __m128i below = _mm_cmpgt_epi32(Splat(0x7f000000u), d);
  const __m128i nonnegative = _mm_cmpgt_epi32(d, _mm_set1_epi32(-1));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(below, nonnegative)));
}

// PowF(x[j], y) for the four operands at x, y = 2/3 or 4/3 with its
// tables: the fast path in the lanes, PowF for the lanes it leaves.
inline __m128 PowFFixed4(const float* x, float y,
                         const FixedExponentTables& tables) {
  const __m128i ix = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
  __m128 result;
  const int settled =
      RoundFast4(FastApproxFixed4(ix, tables), kFixedRelErr, result) &
      NormalLanes(ix);
  if (settled != 0xf) [[unlikely]] {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, result);
    for (int lane = 0; lane < 4; ++lane) {
      if ((settled & (1 << lane)) == 0) lanes[lane] = PowF(x[lane], y);
    }
    result = _mm_load_ps(lanes);
  }
  return result;
}

}  // namespace
}  // namespace floodwave::power_detail
FLOODWAVE_AVX2_END

#endif
