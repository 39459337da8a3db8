// The interior passes with AVX2: four neighbouring nodes per instruction.
// The lane type maps each operator of the pass templates onto the packed
// double instruction of the same IEEE operation (add, subtract, multiply,
// divide, square root, conversion to float and back), so every node gets
// the same values as in the plain kernel.
#if defined(__x86_64__)
#include <immintrin.h>  // the AVX2 kernels exist on x86-64 only
#endif

#include <cstddef>

#include "core/flow_state.h"
#include "hydraulics/interior_passes.h"
#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "power/avx2_region.h"
#include "power/power_vector_avx2.h"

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
  static Avx2Lane PowFourThirds(const float* R) {
    return {_mm256_cvtps_pd(power_detail::PowFFixed4(
        R, kFourThirds, power_detail::kFourThirdsTables))};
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

namespace {

// Gathers the level-1 slots of eight interleaved floats (four nodes).
__m128 CurrentOfFourNodes(const float* at) {
  const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  return _mm256_castps256_ps128(
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(at), evens));
}

// Puts four floats into the level-2 slots of eight interleaved ones,
// leaving the level-1 slots as they are.
void StoreNewOfFourNodes(float* at, const float* values) {
  const __m256i spread = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256 news = _mm256_permutevar8x32_ps(
      _mm256_castps128_ps256(_mm_loadu_ps(values)), spread);
  _mm256_storeu_ps(at, _mm256_blend_ps(_mm256_loadu_ps(at), news, 0xaa));
}

}  // namespace

void TakeCurrentLevelAvx2(const FlowState& state, int NN, InteriorScratch& w) {
  int i = 1;
  for (; i + 3 <= NN; i += 4) {
    const std::size_t at = FlowState::Index(FlowState::kCurrent, i);
    _mm_storeu_ps(&w.H[i], CurrentOfFourNodes(&state.H[at]));
    _mm_storeu_ps(&w.U[i], CurrentOfFourNodes(&state.U[at]));
  }
  for (; i <= NN; ++i) {
    w.H[i] = state.h(FlowState::kCurrent, i);
    w.U[i] = state.u(FlowState::kCurrent, i);
  }
}

bool AnyCheckFailsAvx2(const Scheme& s, const InteriorScratch& w) {
  const __m256d zero = _mm256_setzero_pd();
  const __m256d fourDT = _mm256_set1_pd(s.fourDT);
  for (int i = 2; i < s.NN; i += 4) {
    const __m256d Hn = _mm256_loadu_pd(&w.Hn[i]);
    const __m256d limit = _mm256_loadu_pd(&w.limit[i]);
    const __m256d fails = _mm256_or_pd(_mm256_cmp_pd(Hn, zero, _CMP_LE_OQ),
                                       _mm256_cmp_pd(fourDT, limit, _CMP_GT_OQ));
    // only the lanes of interior nodes count
    const int interior = s.NN - i >= 4 ? 0xf : (1 << (s.NN - i)) - 1;
    if ((_mm256_movemask_pd(fails) & interior) != 0) return true;
  }
  return false;
}

void StoreNewLevelAvx2(int end, const InteriorScratch& w, FlowState& state) {
  int i = 2;
  for (; i + 4 <= end; i += 4) {
    const std::size_t at = FlowState::Index(FlowState::kCurrent, i);
    StoreNewOfFourNodes(&state.H[at], &w.Hr[i]);
    StoreNewOfFourNodes(&state.U[at], &w.Ur[i]);
    StoreNewOfFourNodes(&state.Q[at], &w.Qr[i]);
  }
  for (; i < end; ++i) {
    state.h(FlowState::kNew, i) = w.Hr[i];
    state.u(FlowState::kNew, i) = w.Ur[i];
    state.q(FlowState::kNew, i) = w.Qr[i];
  }
}

void RunPassesAvx2(const Scheme& s, int end, InteriorScratch& w) {
  Passes<Avx2Lane>(s, end, w);
}

}  // namespace floodwave::interior_detail
FLOODWAVE_AVX2_END

#endif
