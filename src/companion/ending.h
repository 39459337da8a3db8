// How a run ends, as both companions name it: the normal end, one of the
// three run checks that stop a run, or no end message at all (a file cut
// short). One enumeration and one table of names for floodwave-plot's
// summaries and floodwave-study's status files and study table, and the
// records of each end block, taken from the layouts the run writes them with.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace floodwave::companion {

enum class Ending {
  kNormal,
  kDepth,             // the computed depth was not positive
  kCourant,           // the Courant condition was not met
  kTimeStepTooSmall,  // the time stopped advancing before the duration
  kCut,               // no end message: an interrupted run or a full disk
};

// The name of an ending in the summaries, status files and study tables:
// normal, depth, courant, time_step_too_small, cut.
std::string_view EndingName(Ending ending);
// The ending of that name, or nothing.
std::optional<Ending> EndingNamed(std::string_view name);

// What the plot and the summary table say about it.
std::string_view EndingText(Ending ending);

// The records of the block that `ending` writes (none for kCut).
std::span<const std::string_view> EndRecords(Ending ending);

}  // namespace floodwave::companion
