// The order of one step: inflow at the new time, upstream, interior,
// downstream, then level 2 into level 1 at nodes 1 to NN. The updates read
// only level 1, so this order changes no value; it decides only what has
// been written when a run check fails.
#include "hydraulics/time_step.h"

#include "hydraulics/boundary_nodes.h"
#include "hydraulics/inflow_hydrograph.h"
#include "hydraulics/kernel_table.h"

namespace floodwave {

RunCheck TakeTimeStep(const Scheme& s, float T, FlowState& state) {
  const double Qin = InflowHydrograph(s.TPEAK, s.QMAX, s.TDECAY, T, s.Qo);
  UpdateUpstreamNode(s, Qin, state);
  const RunCheck check = UpdateInteriorNodes(s, state);
  if (check != RunCheck::kPassed) return check;
  UpdateDownstreamNode(s, state);
  s.kernel->make_new_level_current(s.NN, state);
  return RunCheck::kPassed;
}

}  // namespace floodwave
