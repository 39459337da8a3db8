/*
 * Reduces each finished run of a study to its answers, status and summary. It walks the runs
 * directory and skips any run whose lock another holder has. For each run whose status records a
 * result and a finished summary, it first records the results file's suspect check in the status.
 * It then removes every other entry, and the lock last. Runs, entries and bytes removed are summed
 * in Kept, which DescribeKept puts into words.
 */
#include "study/keep_summaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "study/answers_file.h"
#include "study/run_status.h"
#include "study/study_files.h"
#include "study/suspect_run.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

// The run's lock, taken without waiting: a run a job holds is not touched.
class TakenLock {
 public:
  explicit TakenLock(const fs::path& run) : fd_(open((run / kLockName).c_str(), O_RDWR | O_CLOEXEC)) {
    // Without O_CREAT no lock file is made. A run with no lock file counts as taken, since no job
    // holds it.
    taken_ = fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~TakenLock() {
    if (fd_ >= 0) close(fd_);
  }
  TakenLock(const TakenLock&) = delete;
  TakenLock& operator=(const TakenLock&) = delete;
  bool taken() const { return taken_; }

 private:
  int fd_;
  bool taken_ = false;
};

}  // namespace

Kept KeepSummaries(const fs::path& dir, std::ostream& err) {
  Kept kept;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir / kRunsDir, ec)) {
    const fs::path run = entry.path();
    const TakenLock lock(run);
    if (!lock.taken()) continue;
    std::optional<RunStatus> status = ReadStatusFile(run);
    if (!status || !IsResult(OutcomeOf(*status)) || !SummaryDone(*status)) continue;
    // A job that found the run done since left its lock again: it goes,
    // uncounted.
    if (status->results_check) {
      fs::remove(run / kLockName, ec);
      continue;
    }
    {
      // The check is recorded before anything is removed. If the status cannot be written, the run
      // stays whole.
      status->results_check = ResultsSuspectReason(run / kResultsName);
      if (const std::optional<std::string> reason = WriteStatusFile(run, *status)) {
        err << "floodwave-study: " << (run / kStatusName).string() << ": cannot be written: " << *reason
            << "\n";
        continue;
      }
    }
    bool removed = false;
    for (const auto& file : fs::directory_iterator(run, ec)) {
      const fs::path name = file.path().filename();
      if (name == kAnswersName || name == kStatusName || name == kSummaryName || name == kLockName) continue;
      std::error_code size_error;
      // The size is read before removal. A directory adds 0 bytes, although remove_all clears its
      // contents.
      const std::uintmax_t size =
          fs::is_regular_file(file.path(), size_error) ? fs::file_size(file.path(), size_error) : 0;
      std::error_code remove_error;
      fs::remove_all(file.path(), remove_error);
      if (remove_error) {
        err << "floodwave-study: " << file.path().string() << ": cannot remove: " << remove_error.message()
            << "\n";
        continue;
      }
      removed = true;
      ++kept.files;
      kept.bytes += size_error ? 0 : size;
    }
    // The lock goes last, while it is held: a job that comes later makes a
    // new one and finds the run done.
    if (fs::remove(run / kLockName, ec)) {
      removed = true;
      ++kept.files;
    }
    if (removed) ++kept.runs;
  }
  return kept;
}

std::string DescribeKept(const Kept& kept) {
  char freed[64];
  // Bytes are shown as decimal megabytes to one place, so 2500000 bytes gives "2.5 MB".
  std::snprintf(freed, sizeof freed, "%.1f MB", static_cast<double>(kept.bytes) / 1e6);
  return std::to_string(kept.runs) + " runs kept as their summaries: " + std::to_string(kept.files) +
         " files removed, " + freed + " freed";
}

}  // namespace floodwave::study
