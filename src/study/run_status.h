// The status file a job leaves in its run directory, and what gather makes
// of a run directory. A cluster keeps no job log: this file is the record
// of how the run went. It is written last, under a temporary name and then
// renamed, so that a job stopped half way leaves none.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"

namespace floodwave::study {

using companion::Ending;

inline constexpr std::string_view kStatusName = "status.csv";
// The status file as it is written, renamed once whole; left behind when
// it could not be written (a full disk).
inline constexpr std::string_view kStatusPartName = "status.csv.part";
inline constexpr std::string_view kAnswersName = "answers.txt";
inline constexpr std::string_view kSummaryName = "summary.csv";
// Locked by the job running in the directory: a second start finds it taken.
inline constexpr std::string_view kLockName = "job.lock";

struct RunStatus {
  int exit_status = -1;                  // the program's exit status; -1 when a signal ended it
  int signal = 0;                        // the signal that ended the program, or that the job received
  std::optional<companion::Ending> end;  // none: no results file
  std::optional<double> last_time_s;
  std::string summary;  // "written", "none" (no summary program), or why it failed
  // Set once run --keep-summaries removed the results file: what the
  // results file's own check found (empty: nothing), so that whether a
  // result is suspect is still known. Written as a sixth column only then.
  std::optional<std::string> results_check;
};

std::string StatusText(const RunStatus& status);

// The status file of the run in `dir`: nothing when there is none or it
// does not read as one.
std::optional<RunStatus> ReadStatusFile(const std::filesystem::path& dir);
// Writes it whole under its name (kStatusPartName renamed), or not at
// all: nothing when written, else the system's reason.
std::optional<std::string> WriteStatusFile(const std::filesystem::path& dir, const RunStatus& status);
std::optional<RunStatus> ParseStatus(std::string_view text);

// How a run counts in a study. Only the first four are results: the
// endings of a run check or the normal end, named as the endings are.
enum class Outcome {
  kNormal,
  kDepth,
  kCourant,
  kTimeStepTooSmall,
  kRefused,       // the dialogue would refuse the row: no run
  kMissing,       // never started
  kRunning,       // a job holds the run's lock
  kInterrupted,   // started and stopped before it ended (no status, a signal, a cut file)
  kUnsummarized,  // the program gave a result; its summary was stopped before it was written
  kFailed,        // the program, or the summary program, ended with a failure of its own
};
std::string_view NameOf(Outcome outcome);
bool IsResult(Outcome outcome);
// The ending a result stands for; nothing for the other outcomes.
std::optional<companion::Ending> EndingOf(Outcome outcome);

// What the program's own end makes of a run that has a status file: a
// result, interrupted or failed, whatever became of its summary (a signal
// the job took after the program ended leaves the program's result).
Outcome OutcomeOf(const RunStatus& status);

// Whether the summary of a result is written, or none was asked for.
bool SummaryDone(const RunStatus& status);
// Whether the summary program failed of its own accord (an exit status):
// it would fail again. One stopped by a signal, or never started because
// the job was stopped, is left to do.
bool SummaryFailed(const RunStatus& status);

}  // namespace floodwave::study
