#include "companion/wave_events.h"

#include <cstdlib>

namespace floodwave::companion {

bool HasArrived(std::int64_t q, std::int64_t Qo, std::int64_t QMAX) {
  return std::llabs(q - Qo) * 100 > kArrivalPercent * std::llabs(QMAX - Qo);
}

bool IsBackToQo(std::int64_t q, std::int64_t Qo, std::int64_t peak) {
  return std::llabs(q - Qo) * 100 <= kBackToQoPercent * std::llabs(peak - Qo);
}

bool EventCloses(std::int64_t q, std::int64_t q_before, std::int64_t Qo) {
  const std::int64_t now = q - Qo, before = q_before - Qo;
  if (now == 0 || (now > 0) != (before > 0)) return true;
  return std::llabs(now) >= std::llabs(before);
}

bool IsPeak(const LargestPlace& place) {
  return !place.stopped_while_inflow_rises && place.row > 0 && place.row + 1 < place.rows && place.known_before &&
         place.known_after;
}

PeakStatus PeakStatusOf(const LargestPlace& place, std::optional<bool> arrived) {
  if (place.rows == 0) return PeakStatus::kGap;
  if (arrived == false) return PeakStatus::kNotArrived;
  if (place.row + 1 == place.rows && place.row > 0) return PeakStatus::kRisingAtEnd;
  if (place.row == 0) return arrived ? PeakStatus::kGap : PeakStatus::kNotArrived;
  if (IsPeak(place)) return PeakStatus::kPeak;
  return place.stopped_while_inflow_rises && place.known_before && place.known_after ? PeakStatus::kRisingAtEnd
                                                                                      : PeakStatus::kGap;
}

const char* PeakStatusName(PeakStatus status) {
  switch (status) {
    case PeakStatus::kPeak: return "peak";
    case PeakStatus::kRisingAtEnd: return "rising_at_end";
    case PeakStatus::kNotArrived: return "not_arrived";
    case PeakStatus::kGap: return "gap";
  }
  return "gap";
}

}  // namespace floodwave::companion
