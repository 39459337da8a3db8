#include "companion/wave_events.h"

#include <cstdlib>

namespace floodwave::companion {

bool HasArrived(std::int64_t q, std::int64_t Qo, std::int64_t QMAX) {
  return std::llabs(q - Qo) * 100 > kArrivalPercent * std::llabs(QMAX - Qo);
}

bool IsBackToQo(std::int64_t q, std::int64_t Qo, std::int64_t peak) {
  return std::llabs(q - Qo) * 100 <= kBackToQoPercent * std::llabs(peak - Qo);
}

bool IsPeak(const LargestPlace& place) {
  return place.row > 0 && place.row + 1 < place.rows && place.known_before && place.known_after;
}

}  // namespace floodwave::companion
