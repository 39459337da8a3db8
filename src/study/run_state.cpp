/*
 * Reduces a run directory to one RunState, Outcome and reason by checking in a fixed order: a
 * status file with a result and a finished summary, then the run's lock, then a result whose
 * summary failed or was left undone, then an interrupted or failed program, and last, when no
 * status file reads, what else the directory holds. The lock is tried only after a finished
 * result, so a job rerunning an unsummarized, interrupted or failed run reads as running.
 */
#include "study/run_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "study/answers_file.h"
#include "study/run_status.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

}  // namespace

bool OnlyAnswers(const fs::path& run_dir) {
  std::error_code ec;
  // With the error code, a directory that cannot be read or does not exist yields no entries, so
  // it counts as holding only answers.
  for (const auto& entry : fs::directory_iterator(run_dir, ec)) {
    const fs::path name = entry.path().filename();
    if (name != kAnswersName && name != kLockName) return false;
  }
  return true;
}

std::string_view NameOf(RunState state) {
  switch (state) {
    case RunState::kDone: return "done";
    case RunState::kRefused: return "refused";
    case RunState::kSuspect: return "suspect";
    case RunState::kRunning: return "running";
    case RunState::kInterrupted: return "interrupted";
    case RunState::kUnsummarized: return "unsummarized";
    case RunState::kFailed: return "failed";
    // kMissing falls through to the return below, which also names any value outside the enum.
    case RunState::kMissing: break;
  }
  return "missing";
}

bool IsFinished(RunState state) {
  return state == RunState::kDone || state == RunState::kSuspect || state == RunState::kRefused;
}

bool LockHeld(const fs::path& run_dir) {
  const int fd = open((run_dir / kLockName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int taken = 0;
  // A shared try fails with EWOULDBLOCK only while another descriptor holds the lock exclusively;
  // EINTR is retried, and any other error, like a missing lock file, counts as not held.
  while ((taken = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool held = taken != 0 && errno == EWOULDBLOCK;
  close(fd);  // releases the shared lock, if it was taken
  return held;
}

// The first line of a file without its CR, cut to 200 bytes so a reason stays short; empty when
// the file is missing or empty.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  if (!line.empty() && line.back() == '\r') line.pop_back();
  constexpr std::size_t kLongest = 200;
  if (line.size() > kLongest) line.resize(kLongest);
  return line;
}

RunReading ReadRun(const fs::path& run_dir, const RunParameters& parameters) {
  RunReading run;
  run.status = ReadStatusFile(run_dir);
  const std::optional<RunStatus>& status = run.status;
  const Outcome program = status ? OutcomeOf(*status) : Outcome::kMissing;
  // Sets all three fields and returns a copy of the reading, so each branch below ends in one
  // return.
  const auto state = [&run](RunState read, Outcome outcome, std::string reason) {
    run.state = read;
    run.outcome = outcome;
    run.reason = std::move(reason);
    return run;
  };
  // A non-empty reason from SuspectReason makes the result suspect instead of done.
  if (status && IsResult(program) && SummaryDone(*status)) {
    run.suspect = SuspectReason(parameters, run_dir / kResultsName);
    return state(run.suspect.empty() ? RunState::kDone : RunState::kSuspect, program, "");
  }
  // A job holding the lock is running the run, or about to run it again.
  if (LockHeld(run_dir))
    return state(RunState::kRunning, Outcome::kRunning, "a job holds " + std::string(kLockName));
  // A result whose summary is neither written nor "none": one starting "exit status " failed, e.g.
  // "summary failed: exit status 3: " and summary.err's first line; anything else is left to a
  // rerun.
  if (status && IsResult(program)) {
    // The program's result stands; only its summary is left.
    if (SummaryFailed(*status)) {
      const std::string why = FirstLine(run_dir / "summary.err");
      return state(RunState::kFailed, Outcome::kFailed,
                   "summary failed: " + status->summary + (why.empty() ? "" : ": " + why));
    }
    return state(RunState::kUnsummarized, Outcome::kUnsummarized,
                 "the program ended " + std::string(NameOf(program)) + "; its summary: " + status->summary);
  }
  // A signal gives "ended by signal 15"; no signal means OutcomeOf saw a cut results file.
  if (status && program == Outcome::kInterrupted) {
    return state(RunState::kInterrupted, Outcome::kInterrupted,
                 status->signal != 0 ? "ended by signal " + std::to_string(status->signal)
                                     : "results file cut short");
  }
  // A status that is neither a result nor interrupted; the program's first line of stderr.txt is
  // the reason when it has one.
  if (status) {
    const std::string why = FirstLine(run_dir / "stderr.txt");
    return state(RunState::kFailed, Outcome::kFailed, why.empty() ? "no results file" : why);
  }
  // Without its answers a job can only fail, however often it is run.
  if (!fs::is_regular_file(run_dir / kAnswersName)) {
    return state(RunState::kFailed, Outcome::kFailed, "no " + std::string(kAnswersName));
  }
  // Only answers and perhaps a lock, which nobody holds, so the run never started.
  if (OnlyAnswers(run_dir)) return state(RunState::kMissing, Outcome::kMissing, "not run");
  // WriteStatusFile leaves the part file when a write or close fails, which tells this from a job
  // stopped before writing.
  if (fs::exists(run_dir / kStatusPartName)) {
    return state(RunState::kFailed, Outcome::kFailed,
                 std::string(kStatusName) + " could not be written (" + std::string(kStatusPartName) +
                     " is left): see the job's error output");
  }
  return state(RunState::kInterrupted, Outcome::kInterrupted, "stopped before it wrote its status");
}

}  // namespace floodwave::study
