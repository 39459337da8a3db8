// How a results file ends: the records of the normal-termination block and
// of the three stop blocks, taken from the layouts the run writes them with.
#pragma once

#include <span>
#include <string_view>

namespace floodwave::plot {

enum class Ending {
  kNormal,
  kDepth,             // the computed depth was not positive
  kCourant,           // the Courant condition was not met
  kTimeStepTooSmall,  // the time stopped advancing before the duration
  kCut,               // no end message: an interrupted run or a full disk
};

// The name of an ending in the summaries: normal, depth, courant,
// time_step_too_small, cut.
std::string_view EndingName(Ending ending);

// What the plot and the summary say about it.
std::string_view EndingText(Ending ending);

// The records of the block that `ending` writes (none for kCut).
std::span<const std::string_view> EndRecords(Ending ending);

}  // namespace floodwave::plot
