#include "report/station_row.h"

#include <cstddef>
#include <limits>

#include "output_times/output_times.h"
#include "textio/channels/record_output.h"
#include "textio/ending/active_calls.h"

namespace floodwave {

std::array<float, 10> StationRowValues(float T, const FlowState& state,
                                       const std::array<std::int32_t, 3>& NSTAT) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  std::array<float, 10> values{T, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
  for (std::size_t k = 0; k < NSTAT.size(); ++k) {
    const std::int32_t node = NSTAT[k];
    if (node < 1 || node > kNodeCapacity) continue;
    values[1 + 3 * k] = state.q(FlowState::kCurrent, node);
    values[2 + 3 * k] = state.h(FlowState::kCurrent, node);
    values[3 + 3 * k] = state.u(FlowState::kCurrent, node);
  }
  return values;
}

void WriteStationRow(float T, float DT, std::int32_t NFREQ, const FlowState& state,
                     const std::array<std::int32_t, 3>& NSTAT, int unit) {
  if (!IsOutputTime(T, DT, NFREQ)) return;
  const textio::ActiveCall call("WriteStationRow");
  const std::array<float, 10> v = StationRowValues(T, state, NSTAT);
  textio::WriteLayout(unit, kStationRow, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                      v[8], v[9]);
}

}  // namespace floodwave
