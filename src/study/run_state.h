// Where one run of a study stands: the one reading of a run directory that
// status counts and gather writes, so that the two never disagree. From
// its status file first (what a job leaves last, and what is kept of a
// finished run), then from its lock (a job holds it while it runs), then
// from what else the directory holds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "study/run_status.h"
#include "study/suspect_run.h"

namespace floodwave::study {

enum class RunState {
  kDone,          // a result (a normal end or a run check's stop) with its summary
  kRefused,       // the dialogue would refuse the row: no run
  kSuspect,       // a result whose numbers need a look (suspect_run.h)
  kRunning,       // a job holds the run's lock
  kInterrupted,   // started and stopped before the program ended
  kUnsummarized,  // the program gave a result; its summary was stopped: a rerun writes it alone
  kFailed,        // the program or the summary program failed of its own accord
  kMissing,       // never started
};
inline constexpr RunState kRunStates[] = {RunState::kDone,    RunState::kRefused,     RunState::kSuspect,
                                          RunState::kRunning, RunState::kInterrupted, RunState::kUnsummarized,
                                          RunState::kFailed,  RunState::kMissing};

std::string_view NameOf(RunState state);
// Done, suspect and refused runs are finished: nothing runs them again.
bool IsFinished(RunState state);

// A run directory of an accepted row, read.
struct RunReading {
  RunState state = RunState::kMissing;
  // How the run counts in study.csv: the program's ending for a result
  // (done or suspect), else the state's own name.
  Outcome outcome = Outcome::kMissing;
  std::optional<RunStatus> status;  // what the status file records, when it reads
  std::string reason;               // why it is not a result, or what became of its summary
  std::string suspect;              // why a result may not be one (suspect_run.h)
};

// The one reading of a run directory.
RunReading ReadRun(const std::filesystem::path& run_dir, const RunParameters& parameters);

// Whether `run_dir` holds nothing but the run's answers (and a lock): a
// run that never started.
bool OnlyAnswers(const std::filesystem::path& run_dir);

// Whether a job holds the lock in `run_dir`. The lock is only tried, never
// kept: a job that starts meanwhile waits a moment for it (job.h).
bool LockHeld(const std::filesystem::path& run_dir);

}  // namespace floodwave::study
