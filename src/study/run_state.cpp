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

std::optional<RunStatus> ReadStatus(const fs::path& run_dir) {
  std::ifstream in(run_dir / kStatusName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseStatus(text.str());
}

}  // namespace

bool OnlyAnswers(const fs::path& run_dir) {
  std::error_code ec;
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
    case RunState::kFailed: return "failed";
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
  while ((taken = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool held = taken != 0 && errno == EWOULDBLOCK;
  close(fd);  // releases the shared lock, if it was taken
  return held;
}

RunState StateOfRun(const fs::path& run_dir, const RunParameters& parameters) {
  const std::optional<RunStatus> status = ReadStatus(run_dir);
  if (status && IsResult(OutcomeOf(*status)) &&
      (status->summary == "written" || status->summary == "none")) {
    return SuspectReason(parameters, run_dir / kResultsName).empty() ? RunState::kDone
                                                                     : RunState::kSuspect;
  }
  // A job holding the lock is running the run, or about to run it again.
  if (LockHeld(run_dir)) return RunState::kRunning;
  if (status) {
    // A result whose summary failed is run again by its job, like a failure.
    return OutcomeOf(*status) == Outcome::kInterrupted ? RunState::kInterrupted : RunState::kFailed;
  }
  // Without its answers a job can only fail, however often it is run.
  if (!fs::is_regular_file(run_dir / kAnswersName)) return RunState::kFailed;
  return OnlyAnswers(run_dir) ? RunState::kMissing : RunState::kInterrupted;
}

}  // namespace floodwave::study
