// Station rows of the results file: the time and the discharge, depth and
// velocity at the three output stations, one record per output time.
#pragma once

#include <array>
#include <cstdint>

#include "core/flow_state.h"
#include "report/row_layout.h"

namespace floodwave {

// The ten values of a row in layout order: T, then Q, H, U at the current
// level of nodes NSTAT(1), NSTAT(2), NSTAT(3). A station outside the node
// capacity (the dialogue keeps them within 1..NN) shows NaN rather than
// memory beyond the arrays.
std::array<float, 10> StationRowValues(float T, const FlowState& state,
                                       const std::array<std::int32_t, 3>& NSTAT);

// Writes the row of time T to `unit` when T is an output time
// (output_times/output_times.h); otherwise writes nothing.
void WriteStationRow(float T, float DT, std::int32_t NFREQ, const FlowState& state,
                     const std::array<std::int32_t, 3>& NSTAT, int unit);

}  // namespace floodwave
