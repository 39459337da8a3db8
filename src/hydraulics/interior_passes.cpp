// The plain kernel's stages of the interior update: one node per lane,
// plain doubles, and the moves between the flow state and the scratch
// arrays node by node.
#include "hydraulics/interior_passes.h"

#include <cmath>

#include "hydraulics/section.h"
#include "power/power.h"
// the pass templates, instantiated below for one node per lane
#include "hydraulics/interior_pass_formulas.h"

namespace floodwave::interior_detail {

namespace {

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

void TakeCurrentLevel(const FlowState& state, int NN, InteriorScratch& w) {
  for (int i = 1; i <= NN; ++i) {
    w.H[i] = state.h(FlowState::kCurrent, i);
    w.U[i] = state.u(FlowState::kCurrent, i);
  }
}

void RunPasses(const Scheme& s, int end, InteriorScratch& w) {
  Passes<ScalarLane>(s, end, w);
}

bool AnyCheckMayFail(const Scheme&, const InteriorScratch&) { return true; }

void StoreNewLevel(int end, const InteriorScratch& w, FlowState& state) {
  for (int i = 2; i < end; ++i) {
    state.h(FlowState::kNew, i) = w.Hr[i];
    state.u(FlowState::kNew, i) = w.Ur[i];
    state.q(FlowState::kNew, i) = w.Qr[i];
  }
}

}  // namespace floodwave::interior_detail
