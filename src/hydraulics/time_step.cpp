// The order of one step: inflow at the new time, upstream, interior,
// downstream, then level 2 into level 1 at nodes 1 to NN. The updates read
// only level 1, so this order changes no value; it decides only what has
// been written when a run check fails.
#include "hydraulics/time_step.h"

#include "hydraulics/boundary_nodes.h"
#include "hydraulics/inflow_hydrograph.h"
#include "hydraulics/interior_passes.h"
#include "hydraulics/new_level.h"

namespace floodwave {

RunCheck TakeTimeStep(const RunData& run, const Scheme& s, float T,
                      FlowState& state) {
  return TakeTimeStep(run, s, T, state, ActiveKernel());
}

RunCheck TakeTimeStep(const RunData& run, const Scheme& s, float T,
                      FlowState& state, Kernel kernel) {
  const double Qin =
      InflowHydrograph(run.TPEAK, run.QMAX, run.TDECAY, T, run.Qo);
  UpdateUpstreamNode(s, Qin, state);
  const RunCheck check = UpdateInteriorNodesByPasses(s, state, kernel);
  if (check != RunCheck::kPassed) return check;
  UpdateDownstreamNode(s, state);
  MakeNewLevelCurrent(s.NN, state, kernel);
  return RunCheck::kPassed;
}

}  // namespace floodwave
