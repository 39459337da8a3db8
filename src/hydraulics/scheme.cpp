// The run constants and the interior update on the scheme's kernel.
#include "hydraulics/scheme.h"

#include <algorithm>

#include "hydraulics/kernels.h"

namespace floodwave {

// The groupings are those of the update formulas (scheme.h), left to right.
Scheme MakeScheme(const RunData& run, const Kernel& kernel) {
  Scheme s;
  s.kernel = &kernel;
  // The arrays hold kNodeCapacity nodes; a larger count never reaches them.
  s.NN = std::min(run.NN, kNodeCapacity);
  s.DT = run.DT;
  s.DX = run.DX;
  s.TMAX = run.TMAX;
  s.TPEAK = run.TPEAK;
  s.QMAX = run.QMAX;
  s.TDECAY = run.TDECAY;
  s.Qo = run.Qo;
  s.section = MakeSection(run.B, run.m, run.Jf, run.n);
  s.DTDX = s.DT / s.DX;
  s.halfDTDX = s.DTDX * 0.5;
  const double DTg = s.DT * g;
  s.DTgJf = DTg * run.Jf;
  const double nn = static_cast<double>(run.n) * run.n;
  const double nng = nn * g;
  s.nngDT = nng * s.DT;
  s.fourDT = 4.0 * s.DT;
  return s;
}

// ---------------------------------------------------------------- interior

namespace {

// The first node, from 2 on, where a check fails: the depth check, then the
// Courant check. Each asks whether its condition holds, so that a value
// that is not a number (a depth, a velocity or a celerity gone NaN) fails
// it and stops the run where it first appears, instead of running on to a
// normal end with NaN in the rows. NN when none fails.
struct Stop {
  int node;
  RunCheck check;
};

Stop FirstFailure(const Scheme& s, const InteriorScratch& w) {
  const Stop none = {s.NN, RunCheck::kPassed};
  if (!s.kernel->any_check_fails(s, w)) return none;
  for (int i = 2; i < s.NN; ++i) {
    if (!(w.Hn[i] > 0)) return {i, RunCheck::kDepth};
    if (!(s.fourDT <= w.limit[i])) return {i, RunCheck::kCourant};
  }
  return none;
}

}  // namespace

// The current level into the scratch arrays, the formula passes, the run
// checks in node order, then the new level.
RunCheck UpdateInteriorNodes(const Scheme& s, FlowState& state) {
  if (s.NN < 3) return RunCheck::kPassed;
  const Kernel& kernel = *s.kernel;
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
  const Stop stop = FirstFailure(s, w);
  // What the node-by-node update stores: every node before the stop whole,
  // the stopping node's depth, and for the Courant check its velocity too.
  kernel.store_new_level(stop.node, w, state);
  if (stop.check != RunCheck::kPassed) {
    state.h(FlowState::kNew, stop.node) = w.Hr[stop.node];
    if (stop.check == RunCheck::kCourant) {
      state.u(FlowState::kNew, stop.node) = w.Ur[stop.node];
    }
  }
  return stop.check;
}

}  // namespace floodwave
