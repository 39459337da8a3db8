// How a run ended, read from the end of its results file: the block the
// program writes last (normal termination, the depth stop, the Courant stop,
// the time step too small for the duration) or none, when the file was cut
// (an interrupted run); and the time of the last station row.
#pragma once

#include <optional>
#include <string_view>

namespace floodwave::study {

enum class RunEnd { kNormal, kDepth, kCourant, kTimeStepTooSmall, kCut };

// "normal", "depth", "courant", "time_step_too_small", "cut".
std::string_view NameOf(RunEnd end);
std::optional<RunEnd> RunEndNamed(std::string_view name);

struct RunEnding {
  RunEnd end = RunEnd::kCut;
  std::optional<double> last_time_s;  // none when no row holds a readable time
};

// `tail` is the end of a results file: enough bytes to hold the end block
// and at least one whole row before it (kTailBytes).
inline constexpr std::size_t kTailBytes = 4096;
RunEnding ReadRunEnding(std::string_view tail);

}  // namespace floodwave::study
