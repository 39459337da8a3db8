// The status file a job leaves in its run directory, and what gather makes
// of a run directory. A cluster keeps no job log: this file is the record
// of how the run went. It is written last, under a temporary name and then
// renamed, so that a job stopped half way leaves none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "study/companion_names.h"

namespace floodwave::study {

using companion::Ending;

inline constexpr std::string_view kStatusName = "status.csv";
inline constexpr std::string_view kAnswersName = "answers.txt";
inline constexpr std::string_view kSummaryName = "summary.csv";
// Locked by the job running in the directory: a second start finds it taken.
inline constexpr std::string_view kLockName = "job.lock";

struct RunStatus {
  int exit_status = -1;     // the program's exit status; -1 when a signal ended it
  int signal = 0;           // the signal that ended the program, or that the job received
  std::optional<Ending> end;  // none: no results file
  std::optional<double> last_time_s;
  std::string summary;      // "written", "none" (no summary program), or why it failed
  // Set once run --keep-summaries removed the results file: what the
  // results file's own check found (empty: nothing), so that whether a
  // result is suspect is still known. Written as a sixth column only then.
  std::optional<std::string> results_check;
};

std::string StatusText(const RunStatus& status);
std::optional<RunStatus> ParseStatus(std::string_view text);

// How a run counts in a study. Only the first four are results: the
// endings of a run check or the normal end, named as the endings are.
enum class Outcome {
  kNormal, kDepth, kCourant, kTimeStepTooSmall,
  kRefused,      // the dialogue would refuse the row: no run
  kMissing,      // never started
  kInterrupted,  // started and stopped before it ended (no status, a signal, a cut file)
  kFailed,       // the program ended with a failure of its own
};
std::string_view NameOf(Outcome outcome);
bool IsResult(Outcome outcome);
// The ending a result stands for; nothing for the other outcomes.
std::optional<Ending> EndingOf(Outcome outcome);

// The outcome of a run that has a status file.
Outcome OutcomeOf(const RunStatus& status);

}  // namespace floodwave::study
