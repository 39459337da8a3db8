/*
 * Gathers a station row's ten values from the current level of the flow state and composes them as
 * one record, either into a caller's buffer or onto the end of a string.
 */
#include "report/station_row.h"

#include <limits>
#include <span>

#include "text/records/layout.h"

namespace floodwave {

std::array<float, 10> StationRowValues(float T, const FlowState& state,
                                       const std::array<std::int32_t, 3>& NSTAT) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Every station slot starts as NaN, so a station that is skipped below keeps NaN.
  std::array<float, 10> values{T, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
  for (std::size_t k = 0; k < NSTAT.size(); ++k) {
    const std::int32_t node = NSTAT[k];
    if (node < 1 || node > kNodeCapacity) continue;
    // Station k fills slots 1 + 3k to 3 + 3k; station 3 (k = 2) fills slots 7, 8 and 9.
    values[1 + 3 * k] = state.q(FlowState::kCurrent, node);
    values[2 + 3 * k] = state.h(FlowState::kCurrent, node);
    values[3 + 3 * k] = state.u(FlowState::kCurrent, node);
  }
  return values;
}

std::size_t ComposeStationRow(char* out, const std::array<float, 10>& v) {
  return text::ComposeLayout(std::span<char, kStationRowBytes>(out, kStationRowBytes), kStationRow, v[0],
                             v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

void AppendStationRow(std::string& file, float T, const FlowState& state,
                      const std::array<std::int32_t, 3>& NSTAT) {
  const std::size_t start = file.size();
  // The string is first grown to the full row size so that the composer has room to write, and is
  // then cut back to the bytes actually placed.
  file.resize(start + kStationRowBytes);
  file.resize(start + ComposeStationRow(file.data() + start, StationRowValues(T, state, NSTAT)));
}

}  // namespace floodwave
