// The conditions of a run besides the interior nodes: the channel before
// the wave (the initial uniform flow), the inflow hydrograph, and the two
// ends of the channel (their formulas stand in scheme.h). At both ends the
// new depth comes from the continuity equation with a one-sided difference
// looking into the channel; upstream the discharge is the inflow
// hydrograph, downstream the flow is taken as uniform at the new depth
// (Manning). Neither end is checked. Both read level 1 only and write
// level 2 only.
#pragma once

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/scheme.h"

namespace floodwave {

// The uniform flow found by the dialogue, H = hn, U = Uo, Q = Qo, into
// level 1 of nodes 1 to run.NN. Does nothing for NN <= 0; an NN above the
// node capacity fills the capacity only.
void SetInitialState(const RunData& run, FlowState& state);

// The triangular inflow hydrograph standing on the base flow Qo: it rises
// linearly to QMAX at t' = TPEAK, falls linearly back to Qo during
// t'' = TDECAY and stays at Qo afterwards. The inflow at time T (the time
// of the new level), not rounded: node 1 stores it rounded and divides it
// unrounded by the area.
double InflowHydrograph(float TPEAK, float QMAX, float TDECAY, float T, float Qo);

// Node 1 with the inflow Qin (unrounded). Nothing when NN < 2.
void UpdateUpstreamNode(const Scheme& s, double Qin, FlowState& state);

// Node NN. Nothing when NN < 2.
void UpdateDownstreamNode(const Scheme& s, FlowState& state);

}  // namespace floodwave
