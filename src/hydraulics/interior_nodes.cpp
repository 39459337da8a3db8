// The interior update on the scheme's kernel: the current level into the
// scratch arrays, the formula passes, then the run checks in node order,
// then the new level, stored exactly as far as the node-by-node update
// would have stored it.
#include "hydraulics/interior_nodes.h"

#include "hydraulics/interior_scratch.h"
#include "hydraulics/kernel_table.h"

namespace floodwave {

namespace {

// The first node, from 2 on, where a check fails: the depth check, then the
// Courant check, as ordered comparisons. NN when none does.
struct Stop {
  int node;
  RunCheck check;
};

Stop FirstFailure(const Scheme& s, const InteriorScratch& w) {
  const Stop none = {s.NN, RunCheck::kPassed};
  if (!s.kernel->any_check_fails(s, w)) return none;
  for (int i = 2; i < s.NN; ++i) {
    if (w.Hn[i] <= 0) return {i, RunCheck::kDepth};
    if (s.fourDT > w.limit[i]) return {i, RunCheck::kCourant};
  }
  return none;
}

}  // namespace

RunCheck UpdateInteriorNodes(const Scheme& s, FlowState& state) {
  if (s.NN < 3) return RunCheck::kPassed;
  const KernelTable& kernel = *s.kernel;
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
