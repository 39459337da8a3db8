#include "study/job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"
#include "study/answers_file.h"
#include "study/run_status.h"

namespace floodwave::study {
namespace {

// ---- Passing a termination signal on to the running child ----

volatile sig_atomic_t child_pid = 0;
volatile sig_atomic_t received_signal = 0;
constexpr int kForwarded[] = {SIGTERM, SIGINT, SIGHUP};

void Forward(int signal) {
  received_signal = signal;
  if (child_pid > 0) kill(static_cast<pid_t>(child_pid), signal);
}

void SetHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int signal : kForwarded) sigaction(signal, &action, nullptr);
}

sigset_t ForwardedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kForwarded) sigaddset(&set, signal);
  return set;
}

struct Child {
  int exit_status = -1;
  int signal = 0;
  bool started = false;
};

// Runs `argv` in `dir` with its standard streams on the three files (the
// input opened for reading, the outputs created new) and waits for it.
Child RunIn(const std::filesystem::path& dir, const std::vector<std::string>& argv, const std::string& input,
            const std::string& output, const std::string& error) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string directory = dir.string();

  const sigset_t forwarded = ForwardedSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &forwarded, &previous);
  const pid_t pid = fork();
  if (pid == 0) {
    SetHandlers(SIG_DFL);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const int err = open(error.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (chdir(directory.c_str()) != 0 || in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 ||
        dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  Child child;
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return child;
  }
  child.started = true;
  child_pid = pid;
  // A signal that came before the child's pid was known goes to it now.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  child_pid = 0;
  if (WIFEXITED(status)) child.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) child.signal = WTERMSIG(status);
  return child;
}

std::string Tail(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > static_cast<std::streamoff>(companion::kTailBytes)
                                  ? size - static_cast<std::streamoff>(companion::kTailBytes)
                                  : 0;
  in.seekg(from);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return tail;
}

// What a summary leaves: its table (and a temporary of one, should the
// summary program have been killed outright), its output and error.
bool OfTheSummary(const std::filesystem::path& name) {
  const std::string text = name.string();
  return name == kSummaryName || text == "summary.out" || text == "summary.err" ||
         text.starts_with("." + std::string(kSummaryName) + ".");
}

// Everything but the answers and the lock; with `summary_only`, only what
// a summary left.
bool ClearRunDir(const std::filesystem::path& dir, bool summary_only, std::ostream& err) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::filesystem::path name = entry.path().filename();
    if (name == kAnswersName || name == kLockName) continue;
    if (summary_only && !OfTheSummary(name)) continue;
    std::filesystem::remove_all(entry.path(), ec);
    if (ec) {
      err << "floodwave-study: " << entry.path().string() << ": cannot remove: " << ec.message() << "\n";
      return false;
    }
  }
  if (ec) {
    err << "floodwave-study: " << dir.string() << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

// The run directory's lock, held until the job ends. The descriptor is
// inherited by the program and the summary program, so that the lock stays
// taken while either runs, even if the job itself is killed.
class RunLock {
 public:
  explicit RunLock(const std::filesystem::path& dir)
      : fd_(open((dir / kLockName).c_str(), O_RDWR | O_CREAT, 0644)) {}
  ~RunLock() {
    if (fd_ >= 0) close(fd_);
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  // 0 taken, EWOULDBLOCK held by another job, or why it cannot be taken.
  // A lock found taken is tried again for a moment: floodwave-study status
  // takes it for an instant to see whether a job holds it, and a job that
  // starts then must not take that for another job.
  int Take() {
    if (fd_ < 0) return errno;
    constexpr int kTries = 20;
    for (int attempt = 1;; ++attempt) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || attempt == kTries) return errno;
      usleep(5000);
    }
  }

 private:
  int fd_;
};

// A run whose status records a result, with its summary if one is asked
// for, is done: a job started again (a scheduler that repeats or retries
// it, a resumed study) leaves it as it is.
bool AlreadyDone(const JobOptions& options, const std::optional<RunStatus>& status) {
  if (!status || !IsResult(OutcomeOf(*status))) return false;
  return status->summary == "written" || (status->summary == "none" && !options.summary_program);
}

}  // namespace

int RunJob(const JobOptions& options, std::ostream& err) {
  const std::filesystem::path& dir = options.run_dir;
  const std::filesystem::path answers = dir / kAnswersName;
  if (!std::filesystem::is_regular_file(answers)) {
    err << "floodwave-study: " << dir.string() << ": no " << kAnswersName << " to run\n";
    return 1;
  }
  RunLock lock(dir);
  if (const int taken = lock.Take(); taken == EWOULDBLOCK) {
    err << "floodwave-study: " << dir.string() << ": already being run by another job: skipped\n";
    return 0;
  } else if (taken != 0) {
    err << "floodwave-study: " << (dir / kLockName).string() << ": cannot be locked: " << std::strerror(taken)
        << "\n";
    return 1;
  }
  const std::optional<RunStatus> earlier = ReadStatusFile(dir);
  if (AlreadyDone(options, earlier)) {
    err << "floodwave-study: " << dir.string() << ": already run (see " << kStatusName << "): skipped\n";
    return 0;
  }
  // The program gave its result before, and only the summary is left (it
  // was stopped, or failed): the result stands, the summary is written.
  const bool summary_only =
      earlier && IsResult(OutcomeOf(*earlier)) && std::filesystem::is_regular_file(dir / kResultsName);
  if (!ClearRunDir(dir, summary_only, err)) return 1;
  SetHandlers(Forward);

  RunStatus status;
  if (summary_only) {
    status = *earlier;
    status.signal = 0;
  } else {
    const Child run = RunIn(dir, {options.program.string()}, answers.string(), (dir / "stdout.txt").string(),
                            (dir / "stderr.txt").string());
    if (!run.started) {
      err << "floodwave-study: " << dir.string() << ": cannot start a process: " << std::strerror(errno)
          << "\n";
      return 1;
    }
    status.exit_status = run.exit_status;
    status.signal = run.signal;
    const std::filesystem::path results = dir / kResultsName;
    if (std::filesystem::is_regular_file(results)) {
      const companion::RunEnding ending = companion::ReadRunEnding(Tail(results));
      status.end = ending.end;
      status.last_time_s = ending.last_time_s;
    }
  }

  status.summary = "none";
  const Outcome outcome = OutcomeOf(status);
  if (options.summary_program && IsResult(outcome) && received_signal != 0) {
    status.summary = "not started: the job took signal " + std::to_string(received_signal);
  } else if (options.summary_program && IsResult(outcome)) {
    const Child summary = RunIn(dir,
                                {options.summary_program->string(), "--summary-csv",
                                 std::string(kSummaryName), std::string(kResultsName)},
                                "/dev/null", (dir / "summary.out").string(), (dir / "summary.err").string());
    status.summary = summary.exit_status == 0 ? "written"
                     : summary.signal != 0    ? "ended by signal " + std::to_string(summary.signal)
                                              : "exit status " + std::to_string(summary.exit_status);
  }
  if (status.signal == 0) status.signal = static_cast<int>(received_signal);
  if (const std::optional<std::string> reason = WriteStatusFile(dir, status)) {
    err << "floodwave-study: " << (dir / kStatusName).string() << ": cannot be written: " << *reason << "\n";
    if (received_signal != 0) {
      SetHandlers(SIG_DFL);
      raise(received_signal);
    }
    return 1;
  }
  if (received_signal != 0) {
    SetHandlers(SIG_DFL);
    raise(received_signal);
  }
  const bool summary_ok = status.summary == "written" || status.summary == "none";
  return IsResult(outcome) && summary_ok ? 0 : 1;
}

}  // namespace floodwave::study
