// The interior update by passes: the current level into the scratch
// arrays, the formula passes (interior_pass_formulas.h) with the power
// between them, then the run checks in node order, then the new level,
// stored exactly as far as the node-by-node update would have stored it.
#include "hydraulics/interior_passes.h"

#include <cmath>

#include "hydraulics/section.h"
#include "power/power.h"
// the pass templates, instantiated below for one node per lane
#include "hydraulics/interior_pass_formulas.h"

namespace floodwave {

namespace interior_detail {
namespace {

// One node per lane: plain doubles.
struct ScalarLane {
  static constexpr int kLanes = 1;
  double v;

  static ScalarLane Broadcast(double x) { return {x}; }
  static ScalarLane Load(const double* at) { return {*at}; }
  static ScalarLane Widen(const float* at) { return {*at}; }
  static ScalarLane PowFourThirds(const float* R) {
    return {PowF(*R, kFourThirds)};
  }
  void Store(double* at) const { *at = v; }
  void StoreRounded(float* at) const { *at = static_cast<float>(v); }
};

ScalarLane operator+(ScalarLane a, ScalarLane b) { return {a.v + b.v}; }
ScalarLane operator-(ScalarLane a, ScalarLane b) { return {a.v - b.v}; }
ScalarLane operator*(ScalarLane a, ScalarLane b) { return {a.v * b.v}; }
ScalarLane operator/(ScalarLane a, ScalarLane b) { return {a.v / b.v}; }
ScalarLane Sqrt(ScalarLane a) { return {std::sqrt(a.v)}; }
ScalarLane Abs(ScalarLane a) { return {std::fabs(a.v)}; }
ScalarLane Rounded(ScalarLane a) { return {static_cast<float>(a.v)}; }

}  // namespace

void RunPasses(const Scheme& s, int end, InteriorScratch& w) {
  Passes<ScalarLane>(s, end, w);
}

}  // namespace interior_detail

namespace {

constexpr int kOld = FlowState::kCurrent;
constexpr int kNewLevel = FlowState::kNew;

int LanesOf(Kernel kernel) {
  return kernel == Kernel::kAvx2 ? 4 : 1;
}

// Level 1 of nodes 1 to NN, and a calm channel (depth 1, at rest) on the
// nodes past NN that the last block of lanes reads.
void TakeCurrentLevel(const FlowState& state, int NN, Kernel kernel,
                      InteriorScratch& w) {
  if (kernel == Kernel::kAvx2) {
    interior_detail::TakeCurrentLevelAvx2(state, NN, w);
  } else {
    for (int i = 1; i <= NN; ++i) {
      w.H[i] = state.h(kOld, i);
      w.U[i] = state.u(kOld, i);
    }
  }
  for (int i = NN + 1; i < InteriorScratch::kSize; ++i) {
    w.H[i] = 1;
    w.U[i] = 0;
  }
}

// The first node, from 2 on, where a check fails: the depth check, then the
// Courant check, as ordered comparisons. NN when none does.
struct Stop {
  int node;
  RunCheck check;
};

Stop FirstFailure(const Scheme& s, Kernel kernel, const InteriorScratch& w) {
  const Stop none = {s.NN, RunCheck::kPassed};
  if (kernel == Kernel::kAvx2 && !interior_detail::AnyCheckFailsAvx2(s, w)) {
    return none;
  }
  for (int i = 2; i < s.NN; ++i) {
    if (w.Hn[i] <= 0) return {i, RunCheck::kDepth};
    if (s.fourDT > w.limit[i]) return {i, RunCheck::kCourant};
  }
  return none;
}

// What the node-by-node update stores: every node before the stop whole,
// the stopping node's depth, and for the Courant check its velocity too.
void StoreNewLevel(const Stop& stop, Kernel kernel, const InteriorScratch& w,
                   FlowState& state) {
  if (kernel == Kernel::kAvx2) {
    interior_detail::StoreNewLevelAvx2(stop.node, w, state);
  } else {
    for (int i = 2; i < stop.node; ++i) {
      state.h(kNewLevel, i) = w.Hr[i];
      state.u(kNewLevel, i) = w.Ur[i];
      state.q(kNewLevel, i) = w.Qr[i];
    }
  }
  if (stop.check == RunCheck::kPassed) return;
  state.h(kNewLevel, stop.node) = w.Hr[stop.node];
  if (stop.check == RunCheck::kCourant) {
    state.u(kNewLevel, stop.node) = w.Ur[stop.node];
  }
}

}  // namespace

RunCheck UpdateInteriorNodesByPasses(const Scheme& s, FlowState& state,
                                     Kernel kernel) {
  if (s.NN < 3) return RunCheck::kPassed;
  if (!KernelAvailable(kernel)) kernel = Kernel::kScalar;
  const int lanes = LanesOf(kernel);
  const int blocks = (s.NN - 2 + lanes - 1) / lanes;
  const int end = 2 + blocks * lanes;

  InteriorScratch w;
  TakeCurrentLevel(state, s.NN, kernel, w);
  if (kernel == Kernel::kAvx2) {
    interior_detail::RunPassesAvx2(s, end, w);
  } else {
    interior_detail::RunPasses(s, end, w);
  }
  const Stop stop = FirstFailure(s, kernel, w);
  StoreNewLevel(stop, kernel, w, state);
  return stop.check;
}

RunCheck UpdateInteriorNodes(const Scheme& s, FlowState& state) {
  return UpdateInteriorNodesByPasses(s, state, ActiveKernel());
}

}  // namespace floodwave
