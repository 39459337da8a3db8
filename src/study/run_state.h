// Where one run of a study stands, as status counts it: from its status
// file first (what a job leaves last, and what is kept of a finished run),
// then from its lock (a job holds it while it runs), then from what else the
// directory holds.
#pragma once

#include <filesystem>
#include <string_view>

#include "study/suspect_run.h"

namespace floodwave::study {

enum class RunState {
  kDone,         // a result (a normal end or a run check's stop) with its summary
  kRefused,      // the dialogue would refuse the row: no run
  kSuspect,      // a result whose numbers need a look (suspect_run.h)
  kRunning,      // a job holds the run's lock
  kInterrupted,  // started and stopped before it ended
  kFailed,       // ended with a failure of its own, or its summary failed
  kMissing,      // never started
};
inline constexpr RunState kRunStates[] = {RunState::kDone,        RunState::kRefused, RunState::kSuspect,
                                          RunState::kRunning,     RunState::kInterrupted,
                                          RunState::kFailed,      RunState::kMissing};

std::string_view NameOf(RunState state);
// Done, suspect and refused runs are finished: nothing runs them again.
bool IsFinished(RunState state);

// The state of the run directory of an accepted row.
RunState StateOfRun(const std::filesystem::path& run_dir, const RunParameters& parameters);

// Whether `run_dir` holds nothing but the run's answers (and a lock): a
// run that never started.
bool OnlyAnswers(const std::filesystem::path& run_dir);

// Whether a job holds the lock in `run_dir`. The lock is only tried, never
// kept: a job that starts meanwhile waits a moment for it (job.h).
bool LockHeld(const std::filesystem::path& run_dir);

}  // namespace floodwave::study
