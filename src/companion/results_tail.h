// How a run ended, read from the last few kilobytes of its results file
// (floodwave-study reads no more of it): the block the
// program writes last (normal termination, the depth stop, the Courant stop,
// the time step too small for the duration) or none, when the file was cut
// (an interrupted run); and the time of the last station row.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "companion/ending.h"

namespace floodwave::companion {

struct RunEnding {
  Ending end = Ending::kCut;
  std::optional<double> last_time_s;  // none when no row holds a readable time
};

// `tail` is the end of a results file: enough bytes to hold the end block
// and at least one whole row before it (kTailBytes).
inline constexpr std::size_t kTailBytes = 4096;
RunEnding ReadRunEnding(std::string_view tail);

}  // namespace floodwave::companion
