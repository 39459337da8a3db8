// The interior passes with AVX2: four neighbouring nodes per instruction.
// The lane type maps each operator of the pass templates onto the packed
// double instruction of the same IEEE operation (add, subtract, multiply,
// divide, square root, conversion to float and back), so every node gets
// the same values as in the plain kernel.
#include <immintrin.h>

#include "hydraulics/avx2_region.h"
#include "hydraulics/interior_passes.h"
#include "hydraulics/scheme.h"

#if FLOODWAVE_AVX2_KERNEL

FLOODWAVE_AVX2_BEGIN
namespace floodwave::interior_detail {
namespace {

// Four nodes per lane group.
struct Avx2Lane {
  static constexpr int kLanes = 4;
  __m256d v;

  static Avx2Lane Broadcast(double x) { return {_mm256_set1_pd(x)}; }
  static Avx2Lane Load(const double* at) { return {_mm256_loadu_pd(at)}; }
  static Avx2Lane Widen(const float* at) {
    return {_mm256_cvtps_pd(_mm_loadu_ps(at))};
  }
  void Store(double* at) const { _mm256_storeu_pd(at, v); }
  void StoreRounded(float* at) const { _mm_storeu_ps(at, _mm256_cvtpd_ps(v)); }
};

Avx2Lane operator+(Avx2Lane a, Avx2Lane b) { return {_mm256_add_pd(a.v, b.v)}; }
Avx2Lane operator-(Avx2Lane a, Avx2Lane b) { return {_mm256_sub_pd(a.v, b.v)}; }
Avx2Lane operator*(Avx2Lane a, Avx2Lane b) { return {_mm256_mul_pd(a.v, b.v)}; }
Avx2Lane operator/(Avx2Lane a, Avx2Lane b) { return {_mm256_div_pd(a.v, b.v)}; }
Avx2Lane Sqrt(Avx2Lane a) { return {_mm256_sqrt_pd(a.v)}; }
Avx2Lane Abs(Avx2Lane a) {
  return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)};  // clears the sign
}
Avx2Lane Rounded(Avx2Lane a) {
  return {_mm256_cvtps_pd(_mm256_cvtpd_ps(a.v))};
}

}  // namespace
}  // namespace floodwave::interior_detail

// the pass templates, compiled here for AVX2 with the lane type above
#include "hydraulics/interior_pass_formulas.h"

namespace floodwave::interior_detail {

void RunPassesBeforePowerAvx2(const Scheme& s, int end, InteriorScratch& w) {
  PassesBeforePower<Avx2Lane>(s, end, w);
}

void RunPassesAfterPowerAvx2(const Scheme& s, int end, InteriorScratch& w) {
  PassesAfterPower<Avx2Lane>(s, end, w);
}

}  // namespace floodwave::interior_detail
FLOODWAVE_AVX2_END

#else

namespace floodwave::interior_detail {
// Never called: no CPU here has the AVX2 kernel.
void RunPassesBeforePowerAvx2(const Scheme& s, int end, InteriorScratch& w) {
  RunPassesBeforePower(s, end, w);
}
void RunPassesAfterPowerAvx2(const Scheme& s, int end, InteriorScratch& w) {
  RunPassesAfterPower(s, end, w);
}
}  // namespace floodwave::interior_detail

#endif
