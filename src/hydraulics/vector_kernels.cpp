// The kernel table's vector entries, one source for every Highway target:
// a vector of doubles holds neighbouring nodes, and the lane type maps each
// operator of the pass templates onto the vector instruction of the same
// IEEE operation (add, subtract, multiply, divide, square root, conversion
// to float and back); no fused multiply-add and no approximation. The
// level moves, the first look at the run checks, the level copy and the
// array power are vector code too. Compiled once per target by Highway's
// foreach_target; no code of a target runs before the table has asked the
// CPU whether it has that target.
#include "hydraulics/kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>  // the question to the CPU of the table below
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "power/power.h"
#include "power/power_tables.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "hydraulics/vector_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "power/power_vector-inl.h"

// The targets of the table below. Highway's fallback target holds no
// kernel (the plain one takes its place), nor do the scalable ones, whose
// vector length is known only at run time.
#if HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || \
    HWY_TARGET == HWY_NEON
#define FLOODWAVE_VECTOR_TARGET 1
#else
#define FLOODWAVE_VECTOR_TARGET 0
#endif

HWY_BEFORE_NAMESPACE();
#if FLOODWAVE_VECTOR_TARGET
namespace floodwave::interior_detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
namespace {

using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;  // the same lanes as floats
static_assert(hn::MaxLanes(D()) <= InteriorScratch::kLanesMax,
              "the scratch arrays reach one vector past the last node");

// Neighbouring nodes, one per lane.
struct VectorLane {
  static constexpr int kLanes = static_cast<int>(hn::MaxLanes(D()));
  hn::Vec<D> v;

  static VectorLane Broadcast(double x) { return {hn::Set(D(), x)}; }
  static VectorLane Load(const double* at) { return {hn::LoadU(D(), at)}; }
  static VectorLane Widen(const float* at) { return {hn::PromoteTo(D(), hn::LoadU(DF(), at))}; }
  void Store(double* at) const { hn::StoreU(v, D(), at); }
  void StoreRounded(float* at) const { hn::StoreU(hn::DemoteTo(DF(), v), DF(), at); }
};

VectorLane operator+(VectorLane a, VectorLane b) { return {hn::Add(a.v, b.v)}; }
VectorLane operator-(VectorLane a, VectorLane b) { return {hn::Sub(a.v, b.v)}; }
VectorLane operator*(VectorLane a, VectorLane b) { return {hn::Mul(a.v, b.v)}; }
VectorLane operator/(VectorLane a, VectorLane b) { return {hn::Div(a.v, b.v)}; }
VectorLane Sqrt(VectorLane a) { return {hn::Sqrt(a.v)}; }
VectorLane Abs(VectorLane a) { return {hn::Abs(a.v)}; }
VectorLane Rounded(VectorLane a) { return {hn::PromoteTo(D(), hn::DemoteTo(DF(), a.v))}; }

}  // namespace
}  // namespace floodwave::interior_detail::HWY_NAMESPACE

// the pass templates, compiled here for this target with the lane type above
#include "hydraulics/scheme_passes-inl.h"

namespace floodwave::interior_detail::HWY_NAMESPACE {

// The friction pass of the vector kernel: the power takes a whole vector of
// floats, two blocks of lanes, at a time; a last block alone takes the
// operand 1 beside it (the arrays reach far enough), whose value nothing
// reads. Each lane computes what the template's pass computes.
template <>
void FrictionPass<VectorLane>(const Scheme& s, int end, InteriorScratch& w) {
  const D d;
  const hn::Half<hn::Repartition<float, D>> dh;
  constexpr int kLanes = VectorLane::kLanes;
  static_assert(kNodeCapacity + 2 * kLanes - 1 <= InteriorScratch::kSize,
                "the scratch arrays hold the last pair of blocks");
  const int pairs_end = end + (end - 2) % (2 * kLanes);
  for (int i = end; i < pairs_end; ++i) w.R[i] = 1.0f;
  const auto nngDT = hn::Set(d, s.nngDT);
  for (int i = 2; i < pairs_end; i += 2 * kLanes) {
    const auto p =
        power_detail::HWY_NAMESPACE::PowFFixedV(d, &w.R[i], kFourThirds, power_detail::kFourThirdsTables);
    hn::StoreU(hn::Div(hn::PromoteTo(d, hn::LowerHalf(dh, p)), nngDT), d, &w.F[i]);
    hn::StoreU(hn::Div(hn::PromoteTo(d, hn::UpperHalf(dh, p)), nngDT), d, &w.F[i + kLanes]);
  }
}

}  // namespace floodwave::interior_detail::HWY_NAMESPACE
#endif  // FLOODWAVE_VECTOR_TARGET

namespace floodwave::interior_detail::HWY_NAMESPACE {
#if FLOODWAVE_VECTOR_TARGET
namespace {

// The level-1 slots (the even ones) of two vectors of interleaved floats:
// a whole vector of nodes' current values.
using DFull = hn::ScalableTag<float>;

void TakeCurrentLevel(const FlowState& state, int NN, InteriorScratch& w) {
  const DFull df;
  const int lanes = static_cast<int>(hn::Lanes(df));
  int i = 1;
  for (; i + lanes - 1 <= NN; i += lanes) {
    const std::size_t at = FlowState::Index(FlowState::kCurrent, i);
    const std::size_t next = at + hn::Lanes(df);
    hn::StoreU(hn::ConcatEven(df, hn::LoadU(df, &state.H[next]), hn::LoadU(df, &state.H[at])), df, &w.H[i]);
    hn::StoreU(hn::ConcatEven(df, hn::LoadU(df, &state.U[next]), hn::LoadU(df, &state.U[at])), df, &w.U[i]);
  }
  for (; i <= NN; ++i) {
    w.H[i] = state.h(FlowState::kCurrent, i);
    w.U[i] = state.u(FlowState::kCurrent, i);
  }
}

void RunPasses(const Scheme& s, int end, InteriorScratch& w) { Passes<VectorLane>(s, end, w); }

bool AnyCheckFails(const Scheme& s, const InteriorScratch& w) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto zero = hn::Zero(d);
  const auto fourDT = hn::Set(d, s.fourDT);
  // a lane fails unless both conditions hold, so that not-a-number fails
  const auto fails = [&](int i) {
    return hn::VecFromMask(d, hn::Not(hn::And(hn::Gt(hn::LoadU(d, &w.Hn[i]), zero),
                                              hn::Le(fourDT, hn::LoadU(d, &w.limit[i])))));
  };
  // the lanes of every block gathered without a branch, then one test
  auto any = hn::Zero(d);
  int i = 2;
  for (; i + lanes <= s.NN; i += lanes) any = hn::Or(any, fails(i));
  if (i < s.NN) {
    // only the lanes of interior nodes count
    const auto interior = hn::FirstN(d, static_cast<std::size_t>(s.NN - i));
    any = hn::Or(any, hn::IfThenElseZero(interior, fails(i)));
  }
  return !hn::AllFalse(d, hn::MaskFromVec(any));
}

// Level 2 of the half vector of nodes at `at` (interleaved with level 1)
// from `values`: each value widened to 64 bits and shifted into the upper
// half, which is the odd float slot, then the odd slots taken from it and
// the even ones kept.
void StoreNewOfNodes(float* at, const float* values) {
  const DFull df;
  const hn::Repartition<std::uint64_t, DFull> du64;
  const hn::Rebind<std::uint32_t, decltype(du64)> du32;
  const hn::Rebind<float, decltype(du64)> dhalf;
  const auto news = hn::BitCast(du32, hn::LoadU(dhalf, values));
  const auto spread = hn::BitCast(df, hn::ShiftLeft<32>(hn::PromoteTo(du64, news)));
  hn::StoreU(hn::OddEven(spread, hn::LoadU(df, at)), df, at);
}

// Level 2 of a whole vector of nodes from `values`, on a vector of four
// floats (whose interleaves take the whole vector): level 1 of the four
// nodes gathered from their two vectors, then interleaved with the new
// values.
void StoreNewOfFourNodes(float* at, const float* values) {
  const hn::Full128<float> df;
  const auto current = hn::ConcatEven(df, hn::LoadU(df, at + 4), hn::LoadU(df, at));
  const auto news = hn::LoadU(df, values);
  hn::StoreU(hn::InterleaveLower(df, current, news), df, at);
  hn::StoreU(hn::InterleaveUpper(df, current, news), df, at + 4);
}

void StoreNewLevel(int end, const InteriorScratch& w, FlowState& state) {
  const int nodes = static_cast<int>(hn::Lanes(DFull()) / 2);
  int i = 2;
  if constexpr (hn::MaxLanes(DFull()) == 4) {
    for (; i + 4 <= end; i += 4) {
      const std::size_t at = FlowState::Index(FlowState::kCurrent, i);
      StoreNewOfFourNodes(&state.H[at], &w.Hr[i]);
      StoreNewOfFourNodes(&state.U[at], &w.Ur[i]);
      StoreNewOfFourNodes(&state.Q[at], &w.Qr[i]);
    }
  }
  for (; i + nodes <= end; i += nodes) {
    const std::size_t at = FlowState::Index(FlowState::kCurrent, i);
    StoreNewOfNodes(&state.H[at], &w.Hr[i]);
    StoreNewOfNodes(&state.U[at], &w.Ur[i]);
    StoreNewOfNodes(&state.Q[at], &w.Qr[i]);
  }
  for (; i < end; ++i) {
    state.h(FlowState::kNew, i) = w.Hr[i];
    state.u(FlowState::kNew, i) = w.Ur[i];
    state.q(FlowState::kNew, i) = w.Qr[i];
  }
}

// Level 2 onto level 1 for nodes 1 to NN of one array: the two levels of a
// node are side by side, so duplicating every odd float onto the even one
// before it makes a whole vector of nodes' new level current.
void CopyLevels(float* levels, int NN) {
  const DFull df;
  const std::size_t count = 2 * static_cast<std::size_t>(NN);
  const std::size_t lanes = hn::Lanes(df);
  const auto copy = [&](std::size_t at) {
    hn::StoreU(hn::DupOdd(hn::LoadU(df, levels + at)), df, levels + at);
  };
  std::size_t j = 0;
  // four vectors a round: the loop's own count and test weigh as much as
  // the copy of one vector
  for (; j + 4 * lanes <= count; j += 4 * lanes) {
    copy(j);
    copy(j + lanes);
    copy(j + 2 * lanes);
    copy(j + 3 * lanes);
  }
  for (; j + lanes <= count; j += lanes) copy(j);
  for (; j < count; j += 2) levels[j] = levels[j + 1];
}

void MakeNewLevelCurrent(int NN, FlowState& state) {
  if (NN < 1) return;
  CopyLevels(state.H.data(), NN);
  CopyLevels(state.U.data(), NN);
  CopyLevels(state.Q.data(), NN);
}

// The array power: whole vectors of operands for y = 2/3 and 4/3, the last
// few as a vector of their own, and PowF for any other y.
void PowFEachFixed(const float* x, float* p, int count, float y,
                   const power_detail::FixedExponentTables& tables) {
  const D d;
  const DFull df;
  const int lanes = static_cast<int>(hn::Lanes(df));
  int j = 0;
  for (; j + lanes <= count; j += lanes) {
    hn::StoreU(power_detail::HWY_NAMESPACE::PowFFixedV(d, x + j, y, tables), df, p + j);
  }
  if (j < count) {
    const auto left = static_cast<std::size_t>(count - j);
    HWY_ALIGN float last[hn::MaxLanes(DFull())];
    hn::Store(power_detail::HWY_NAMESPACE::PowFFixedPartialV(d, x + j, left, y, tables), df, last);
    for (std::size_t lane = 0; lane < left; ++lane) p[static_cast<std::size_t>(j) + lane] = last[lane];
  }
}

void PowFEach(const float* x, float* p, int count, float y) {
  const std::uint32_t iy = std::bit_cast<std::uint32_t>(y);
  if (iy == power_detail::kTwoThirdsBits) {
    PowFEachFixed(x, p, count, y, power_detail::kTwoThirdsTables);
  } else if (iy == power_detail::kFourThirdsBits) {
    PowFEachFixed(x, p, count, y, power_detail::kFourThirdsTables);
  } else {
    for (int j = 0; j < count; ++j) p[j] = PowF(x[j], y);
  }
}

}  // namespace
#endif  // FLOODWAVE_VECTOR_TARGET
}  // namespace floodwave::interior_detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#undef FLOODWAVE_VECTOR_TARGET

#if HWY_ONCE
namespace floodwave {
namespace {

#if HWY_ARCH_X86 && (defined(__GNUC__) || defined(__clang__))
// The half-precision conversions (CPUID leaf 1, ECX bit 29), which not
// every compiler's __builtin_cpu_supports can name.
bool HasF16c() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) != 0 && ((c >> 29) & 1u) != 0;
}
#endif

// Whether this CPU runs the target: every instruction set Highway compiles
// the target for (HWY_TARGET_STR of hwy/ops/set_macros-inl.h), asked
// outside any target's code. The compiler's answer for AVX and AVX-512
// includes the system's saving of the wider registers. A build of its own
// target alone (the aarch64 one) runs it always.
//
// Highway's own answer (hwy::SupportedTargets, and HWY_DYNAMIC_DISPATCH
// built on it) lives in its shared library, whose start-up routine times
// the CPU with an instruction valgrind cannot run: linked, it would stop
// every run under memcheck before main. So the build takes Highway's
// headers alone (the top CMakeLists.txt), and the question is asked here;
// kernels_test.cpp checks that it names the targets Highway's library finds
// wherever that library is installed.
template <std::int64_t kTarget>
bool Runs() {
#if defined(HWY_COMPILE_ONLY_STATIC)
  return true;
#elif HWY_ARCH_X86 && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();  // may be asked before the constructors have run
  const bool ssse3 = __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
  const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
                    __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
  const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("fma") && HasF16c();
  const bool avx3 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                    __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  switch (kTarget) {
    case HWY_SSSE3: return ssse3;
    case HWY_SSE4: return sse4;
    case HWY_AVX2: return avx2;
    case HWY_AVX3: return avx3;
    default: return false;  // not asked for here: never chosen
  }
#else
  return false;  // no way to ask: the plain kernel
#endif
}

#define FLOODWAVE_VECTOR_KERNEL(target, ns, kernel_name)                                                 \
  Kernel {                                                                                               \
    .name = kernel_name, .available = Runs<target>, .lanes = interior_detail::ns::VectorLane::kLanes,    \
    .take_current_level = interior_detail::ns::TakeCurrentLevel,                                         \
    .run_passes = interior_detail::ns::RunPasses, .any_check_fails = interior_detail::ns::AnyCheckFails, \
    .store_new_level = interior_detail::ns::StoreNewLevel,                                               \
    .make_new_level_current = interior_detail::ns::MakeNewLevelCurrent,                                  \
    .pow_each = interior_detail::ns::PowFEach,                                                           \
  }

// Every target compiled here, slowest first; the last entry only ends the
// list (a build may hold no vector target).
constexpr Kernel kVectorKernels[] = {
#if HWY_TARGETS & HWY_SSSE3
    FLOODWAVE_VECTOR_KERNEL(HWY_SSSE3, N_SSSE3, "ssse3"),
#endif
#if HWY_TARGETS & HWY_SSE4
    FLOODWAVE_VECTOR_KERNEL(HWY_SSE4, N_SSE4, "sse4"),
#endif
#if HWY_TARGETS & HWY_AVX2
    FLOODWAVE_VECTOR_KERNEL(HWY_AVX2, N_AVX2, "avx2"),
#endif
#if HWY_TARGETS & HWY_AVX3
    FLOODWAVE_VECTOR_KERNEL(HWY_AVX3, N_AVX3, "avx3"),
#endif
#if HWY_TARGETS & HWY_NEON
    FLOODWAVE_VECTOR_KERNEL(HWY_NEON, N_NEON, "neon"),
#endif
    Kernel{},
};

#undef FLOODWAVE_VECTOR_KERNEL

}  // namespace

std::span<const Kernel> VectorKernels() {
  return std::span(kVectorKernels).first(std::size(kVectorKernels) - 1);
}

}  // namespace floodwave
#endif  // HWY_ONCE
