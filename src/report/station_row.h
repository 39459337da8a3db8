// Station rows of the results file: the time and the discharge, depth and
// velocity at the three output stations, one record per output time
// (output_times/output_times.h says which times get one). Composed in
// memory, into the caller's buffer: the program composes each row straight
// into the results channel's buffer, and a caller holding the whole file in
// memory appends it to one string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/flow_state.h"
#include "report_tables/row_layout.h"

namespace floodwave {

// The bytes of every row: one record and its CR LF.
inline constexpr std::size_t kStationRowBytes = kStationRowLength + 2;

// The ten values of a row in layout order: T, then Q, H, U at the current
// level of nodes NSTAT(1), NSTAT(2), NSTAT(3). A station outside the node
// capacity (the dialogue keeps them within 1..NN) shows NaN rather than
// memory beyond the arrays.
std::array<float, 10> StationRowValues(float T, const FlowState& state,
                                       const std::array<std::int32_t, 3>& NSTAT);

// Composes the row of these values at `out`, which has room for
// kStationRowBytes, and returns the bytes placed (always kStationRowBytes).
std::size_t ComposeStationRow(char* out, const std::array<float, 10>& values);

// Appends the row of time T to `file`: a string reserved once for its rows
// allocates nothing per row.
void AppendStationRow(std::string& file, float T, const FlowState& state,
                      const std::array<std::int32_t, 3>& NSTAT);

}  // namespace floodwave
