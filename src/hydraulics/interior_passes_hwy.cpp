// The interior passes on every Highway target: a vector of doubles holds
// neighbouring nodes, and the lane type maps each operator of the pass
// templates onto the vector instruction of the same IEEE operation (add,
// subtract, multiply, divide, square root, conversion to float and back);
// no fused multiply-add and no approximation. Compiled once per target by
// Highway's foreach_target.
#include "hydraulics/interior_passes_hwy.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "hydraulics/interior_nodes.h"
#include "hydraulics/interior_passes.h"
#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "power/power.h"
#include "power/power_tables.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "hydraulics/interior_passes_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "power/power_vector-inl.h"

// Highway's fallback target holds no kernel: the plain one takes its place.
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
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
  static VectorLane Widen(const float* at) {
    return {hn::PromoteTo(D(), hn::LoadU(DF(), at))};
  }
  static VectorLane PowFourThirds(const float* R) {
    return {hn::PromoteTo(D(), power_detail::HWY_NAMESPACE::PowFFixedV(
                                   D(), R, kFourThirds,
                                   power_detail::kFourThirdsTables))};
  }
  void Store(double* at) const { hn::StoreU(v, D(), at); }
  void StoreRounded(float* at) const {
    hn::StoreU(hn::DemoteTo(DF(), v), DF(), at);
  }
};

VectorLane operator+(VectorLane a, VectorLane b) { return {hn::Add(a.v, b.v)}; }
VectorLane operator-(VectorLane a, VectorLane b) { return {hn::Sub(a.v, b.v)}; }
VectorLane operator*(VectorLane a, VectorLane b) { return {hn::Mul(a.v, b.v)}; }
VectorLane operator/(VectorLane a, VectorLane b) { return {hn::Div(a.v, b.v)}; }
VectorLane Sqrt(VectorLane a) { return {hn::Sqrt(a.v)}; }
VectorLane Abs(VectorLane a) { return {hn::Abs(a.v)}; }
VectorLane Rounded(VectorLane a) {
  return {hn::PromoteTo(D(), hn::DemoteTo(DF(), a.v))};
}

}  // namespace
}  // namespace floodwave::interior_detail::HWY_NAMESPACE

// the pass templates, compiled here for this target with the lane type above
#include "hydraulics/interior_pass_formulas.h"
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
    hn::StoreU(hn::ConcatEven(df, hn::LoadU(df, &state.H[next]), hn::LoadU(df, &state.H[at])),
               df, &w.H[i]);
    hn::StoreU(hn::ConcatEven(df, hn::LoadU(df, &state.U[next]), hn::LoadU(df, &state.U[at])),
               df, &w.U[i]);
  }
  for (; i <= NN; ++i) {
    w.H[i] = state.h(FlowState::kCurrent, i);
    w.U[i] = state.u(FlowState::kCurrent, i);
  }
}

void RunPasses(const Scheme& s, int end, InteriorScratch& w) {
  Passes<VectorLane>(s, end, w);
}

bool AnyCheckFails(const Scheme& s, const InteriorScratch& w) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto zero = hn::Zero(d);
  const auto fourDT = hn::Set(d, s.fourDT);
  for (int i = 2; i < s.NN; i += lanes) {
    const auto Hn = hn::LoadU(d, &w.Hn[i]);
    const auto limit = hn::LoadU(d, &w.limit[i]);
    // ordered comparisons: a lane holding not-a-number fails neither
    const auto fails = hn::Or(hn::Le(Hn, zero), hn::Gt(fourDT, limit));
    // only the lanes of interior nodes count
    const auto interior = hn::FirstN(d, static_cast<std::size_t>(s.NN - i));
    if (!hn::AllFalse(d, hn::And(fails, interior))) return true;
  }
  return false;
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

void StoreNewLevel(int end, const InteriorScratch& w, FlowState& state) {
  const int nodes = static_cast<int>(hn::Lanes(DFull()) / 2);
  int i = 2;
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
  std::size_t j = 0;
  for (; j + lanes <= count; j += lanes) {
    hn::StoreU(hn::DupOdd(hn::LoadU(df, levels + j)), df, levels + j);
  }
  for (; j < count; j += 2) levels[j] = levels[j + 1];
}

void MakeNewLevelCurrent(int NN, FlowState& state) {
  if (NN < 1) return;
  CopyLevels(state.H.data(), NN);
  CopyLevels(state.U.data(), NN);
  CopyLevels(state.Q.data(), NN);
}

}  // namespace

InteriorVectorKernel Entry() {
  return {HWY_TARGET, VectorLane::kLanes, &TakeCurrentLevel, &RunPasses,
          &AnyCheckFails, &StoreNewLevel, &MakeNewLevelCurrent};
}
#else
InteriorVectorKernel Entry() { return {HWY_TARGET, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }
#endif  // FLOODWAVE_VECTOR_TARGET
}  // namespace floodwave::interior_detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#undef FLOODWAVE_VECTOR_TARGET

#if HWY_ONCE
namespace floodwave {
namespace interior_detail {
HWY_EXPORT(Entry);
}  // namespace interior_detail

const std::vector<InteriorVectorKernel>& InteriorVectorKernels() {
  static const std::vector<InteriorVectorKernel> kernels = [] {
    // Highway's table: the dispatching entry first (skipped), then one slot
    // per target, best first, empty where the target is not compiled, and
    // the fallback last. A build of one target has that target alone.
    const auto& table = interior_detail::HWY_DISPATCH_TABLE(Entry);
    const std::size_t size = std::size(table);
    std::vector<InteriorVectorKernel> list;
    for (std::size_t at = size == 1 ? 0 : 1; at < size; ++at) {
      if (table[at] == nullptr) continue;
      const InteriorVectorKernel entry = table[at]();
      if (entry.run_passes != nullptr) list.push_back(entry);
    }
    return list;
  }();
  return kernels;
}

namespace {

// The first node, from 2 on, where a check fails: the depth check, then the
// Courant check, as ordered comparisons. NN when none does.
struct Stop {
  int node;
  RunCheck check;
};

Stop FirstFailure(const Scheme& s, const InteriorVectorKernel& kernel,
                  const InteriorScratch& w) {
  const Stop none = {s.NN, RunCheck::kPassed};
  if (!kernel.any_check_fails(s, w)) return none;
  for (int i = 2; i < s.NN; ++i) {
    if (w.Hn[i] <= 0) return {i, RunCheck::kDepth};
    if (s.fourDT > w.limit[i]) return {i, RunCheck::kCourant};
  }
  return none;
}

}  // namespace

RunCheck UpdateInteriorNodesOnTarget(const Scheme& s, FlowState& state,
                                     const InteriorVectorKernel& kernel) {
  if (s.NN < 3) return RunCheck::kPassed;
  const int blocks = (s.NN - 2 + kernel.lanes - 1) / kernel.lanes;
  const int end = 2 + blocks * kernel.lanes;

  InteriorScratch w;
  kernel.take_current_level(state, s.NN, w);
  // a calm channel (depth 1, at rest) on the nodes past NN that the last
  // block of lanes reads
  for (int i = s.NN + 1; i < InteriorScratch::kSize; ++i) {
    w.H[i] = 1;
    w.U[i] = 0;
  }
  kernel.run_passes(s, end, w);
  const Stop stop = FirstFailure(s, kernel, w);
  // what the node-by-node update stores: every node before the stop whole,
  // the stopping node's depth, and for the Courant check its velocity too
  kernel.store_new_level(stop.node, w, state);
  if (stop.check == RunCheck::kPassed) return stop.check;
  state.h(FlowState::kNew, stop.node) = w.Hr[stop.node];
  if (stop.check == RunCheck::kCourant) {
    state.u(FlowState::kNew, stop.node) = w.Ur[stop.node];
  }
  return stop.check;
}

}  // namespace floodwave
#endif  // HWY_ONCE
