// Station rows of the results file: the time and the discharge, depth and
// velocity at the three output stations, one record per output time.
#pragma once

#include <array>
#include <cstdint>

#include "core/flow_state.h"
#include "report_tables/row_layout.h"

namespace floodwave {

// The step number as seen from the time: T / DT in double, truncated toward
// zero. The time is an accumulated float, so the quotient of step s may lie
// just below s and give s - 1. A quotient with no 32-bit value (NaN, an
// infinity, or beyond +-2^31) gives -2147483648, as every out-of-range
// conversion to a 32-bit integer does in this program; a run never gets
// there, since its time stops advancing long before 2^31 steps.
std::int32_t StepFromTime(float T, float DT);

// Whether the time level T gets a row: its step number is a whole multiple
// of NFREQ. An NFREQ below 1 (the dialogue never lets one through) never
// gives a row, rather than dividing by zero.
bool IsOutputTime(float T, float DT, std::int32_t NFREQ);

// The ten values of a row in layout order: T, then Q, H, U at the current
// level of nodes NSTAT(1), NSTAT(2), NSTAT(3). A station outside the node
// capacity (the dialogue keeps them within 1..NN) shows NaN rather than
// memory beyond the arrays.
std::array<float, 10> StationRowValues(float T, const FlowState& state,
                                       const std::array<std::int32_t, 3>& NSTAT);

// Writes the row of time T to `unit` when T is an output time; otherwise
// writes nothing.
void WriteStationRow(float T, float DT, std::int32_t NFREQ, const FlowState& state,
                     const std::array<std::int32_t, 3>& NSTAT, int unit);

}  // namespace floodwave
