#include "study/run_study.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "companion/command_status.h"
#include "study/keep_summaries.h"
#include "study/prepare.h"
#include "study/program_paths.h"
#include "study/study_files.h"
#include "study/transfer.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "floodwave-study: ";

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// ---- The cost of a login, for the advice on batches ----

// The ssh logins among parallel's options (-S, --sshlogin, --sshloginfile,
// --slf; ":" is this machine) and the ssh command (--ssh, PARALLEL_SSH).
struct Logins {
  std::vector<std::string> hosts;
  bool here = false;  // ":" among them
  std::string ssh = "ssh";
};

Logins LoginsOf(const std::vector<std::string>& args) {
  Logins logins;
  if (const char* ssh = std::getenv("PARALLEL_SSH")) logins.ssh = ssh;
  const auto add = [&logins](const std::string& list) {
    std::size_t at = 0;
    while (at <= list.size()) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      std::string login = list.substr(at, comma - at);
      at = comma + 1;
      login.erase(0, login.find_first_not_of(" \t"));
      login.erase(login.find_last_not_of(" \t\r") + 1);
      const std::size_t slash = login.find('/');
      if (slash != std::string::npos && slash > 0 && login.find_first_not_of("0123456789") == slash) {
        login.erase(0, slash + 1);
      }
      if (login == ":") logins.here = true;
      if (!login.empty() && login != ":" && login[0] != '#') logins.hosts.push_back(login);
    }
  };
  const auto file = [&add](const std::string& name) {
    std::ifstream in(name);
    std::string line;
    while (std::getline(in, line)) add(line);
  };
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    const bool next = k + 1 < args.size();
    if ((a == "-S" || a == "--sshlogin") && next) add(args[++k]);
    else if (a.starts_with("--sshlogin=")) add(a.substr(11));
    else if ((a == "--sshloginfile" || a == "--slf") && next) file(args[++k]);
    else if (a.starts_with("--sshloginfile=")) file(a.substr(15));
    else if (a.starts_with("--slf=")) file(a.substr(6));
    else if (a == "--ssh" && next) logins.ssh = args[++k];
    else if (a.starts_with("--ssh=")) logins.ssh = a.substr(6);
  }
  return logins;
}

// parallel's options with each login file made absolute: run starts
// parallel in the study directory, and the user named the file from where
// they were. "-", "." and ".." are parallel's own names, left as they are.
std::vector<std::string> LoginFilesAbsolute(std::vector<std::string> args) {
  const auto absolute = [](const std::string& name) {
    if (name.empty() || name == "-" || name == "." || name == ".." || fs::path(name).is_absolute())
      return name;
    return fs::absolute(name).lexically_normal().string();
  };
  for (std::size_t k = 0; k < args.size(); ++k) {
    std::string& a = args[k];
    if ((a == "--sshloginfile" || a == "--slf") && k + 1 < args.size()) {
      args[k + 1] = absolute(args[k + 1]);
      ++k;
    } else {
      for (const std::string_view option : {"--sshloginfile=", "--slf="}) {
        if (a.starts_with(option)) a = std::string(option) + absolute(a.substr(option.size()));
      }
    }
  }
  return args;
}

// Seconds for `argv` to run to its end, its streams on /dev/null; nothing
// when it fails.
std::optional<double> TimeCommand(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One line advising a batch size when the runs go one to a job over ssh:
// the login (the least of two, to the first host) shared among K runs
// costs each at most 10 ms, K no more than would leave a host idle.
void AdviseBatch(const RunOptions& options, const std::vector<JobsLine>& lines, std::ostream& err) {
  if (lines.size() < 2 || lines.front().runs.size() != 1) return;
  const Logins logins = LoginsOf(options.passed_on);
  if (logins.hosts.empty()) return;
  std::vector<std::string> argv = SplitWords(logins.hosts.front());
  if (argv.size() == 1) {
    std::vector<std::string> ssh = SplitWords(logins.ssh);
    ssh.push_back(argv.front());
    argv = ssh;
  }
  argv.push_back("true");
  std::optional<double> cost;
  for (int k = 0; k < 2; ++k) {
    const std::optional<double> t = TimeCommand(argv);
    if (!t) return;
    cost = cost ? std::min(*cost, *t) : *t;
  }
  constexpr double kShare = 0.01;  // seconds of login a run may pay
  const double wanted = std::ceil(*cost / kShare);
  const double most = static_cast<double>(lines.size() / logins.hosts.size());
  const double batch = std::min(wanted, most);
  if (!(batch >= 2)) return;
  char text[256];
  std::snprintf(text, sizeof text,
                "each line of jobs.txt logs in over ssh, %.2f s measured to %s; prepare --batch %.0f would "
                "share that among %.0f runs\n",
                *cost, logins.hosts.front().c_str(), batch, batch);
  err << kTag << text;
}

// ---- One run of a study at a time ----

// Takes DIR's run lock for this process and what it execs or starts (the
// descriptor is inherited on purpose): nothing when taken, else what to
// say. The process id written in it names the run for the message.
std::optional<std::string> TakeRunLock(const fs::path& dir) {
  const fs::path file = dir / kRunLockName;
  const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) return file.string() + ": " + std::strerror(errno);
  int taken = 0;
  while ((taken = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (taken != 0) {
    const int error = errno;
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    close(fd);
    if (error != EWOULDBLOCK) return file.string() + ": " + std::strerror(error);
    std::string pid(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    pid.erase(pid.find_last_not_of("\n") + 1);
    return dir.string() + ": another run of this study is active" +
           (pid.empty() ? std::string() : " (process " + pid + ")") +
           ": its runs are running; floodwave-study status shows how far it is";
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds without the number; the message of a second run says less.
  }
  return std::nullopt;  // the descriptor stays open until the run ends
}

// ---- GNU parallel ----

volatile sig_atomic_t parallel_pid = 0;

// A signal sent to run by a process goes on to parallel; one from the
// terminal (Ctrl-C) reached parallel itself already, and a second would
// make it kill its jobs at once instead of letting them end.
void Forward(int signal, siginfo_t* info, void*) {
  if (parallel_pid > 0 && info != nullptr && info->si_code == SI_USER) {
    kill(static_cast<pid_t>(parallel_pid), signal);
  }
}

// Runs parallel with `input` on its standard input; waits for it when
// `wait`, else becomes it.
int StartParallel(const std::vector<std::string>& argv, int input, bool wait, std::ostream& err) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  pid_t pid = 0;
  if (wait) {
    struct sigaction action {};
    action.sa_sigaction = Forward;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    pid = fork();
    if (pid < 0) {
      err << kTag << std::strerror(errno) << "\n";
      return kExitBadInput;
    }
  }
  if (pid == 0) {
    if (dup2(input, 0) < 0) _exit(kExitBadInput);
    close(input);
    execv(pointers[0], pointers.data());
    if (wait) _exit(kExitBadInput);
    err << kTag << argv[0] << ": " << std::strerror(errno) << "\n";
    return kExitBadInput;
  }
  close(input);
  parallel_pid = pid;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  parallel_pid = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

int RunStudy(const RunOptions& given, std::ostream& out, std::ostream& err) {
  RunOptions options = given;
  options.passed_on = LoginFilesAbsolute(given.passed_on);
  const fs::path& dir = options.dir;
  const fs::path jobs_list = dir / kJobsName;
  int input = open(jobs_list.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) {
    err << kTag << jobs_list.string() << ": " << std::strerror(errno) << " (prepare the study first)\n";
    return kExitBadInput;
  }
  const auto parallel = FindProgram("parallel", std::nullopt);
  if (!parallel) {
    close(input);
    err << kTag << "GNU parallel is not on PATH (Debian package parallel)\n";
    return kExitBadInput;
  }
  std::string text;
  {
    std::ifstream in(jobs_list, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!PreparedHere(dir, text, err)) {
    close(input);
    return kExitBadInput;
  }
  if (const std::optional<std::string> active = TakeRunLock(dir)) {
    close(input);
    err << kTag << *active << "\n";
    return active->find("another run") != std::string::npos ? kExitRunActive : kExitBadInput;
  }
  std::string problem;
  const std::optional<std::vector<JobsLine>> lines = ReadJobsList(text, dir, problem);
  if (!lines && options.transfer) {
    close(input);
    err << kTag << jobs_list.string() << ":" << problem << "\n";
    return kExitBadInput;
  }

  std::vector<std::string> argv = {parallel->string()};
  if (options.jobs) argv.insert(argv.end(), {"--jobs", *options.jobs});
  argv.insert(argv.end(), {"--joblog", (dir / kJobLogName).string()});
  if (options.resume_failed) argv.push_back("--resume-failed");
  argv.insert(argv.end(), options.passed_on.begin(), options.passed_on.end());
  if (options.transfer) {
    const Logins logins = LoginsOf(options.passed_on);
    if (logins.here && !logins.hosts.empty()) {
      close(input);
      err << kTag << "--transfer: this machine (':') cannot be a login beside remote ones; "
          << "name it by its host name\n";
      return kExitBadUsage;
    }
    const TransferPlan plan =
        PlanTransfer(*lines, options.remote_study ? ShellWord(*options.remote_study) : "floodwave-study",
                     !logins.hosts.empty());
    argv.insert(argv.end(), plan.arguments.begin(), plan.arguments.end());
    close(input);
    std::FILE* list = std::tmpfile();
    if (list == nullptr || std::fputs(plan.input.c_str(), list) < 0 || std::fflush(list) != 0 ||
        lseek(fileno(list), 0, SEEK_SET) != 0) {
      err << kTag << "cannot hand the run directories to GNU parallel: " << std::strerror(errno) << "\n";
      return kExitBadInput;
    }
    input = dup(fileno(list));
    std::fclose(list);
  }
  // The jobs list names the runs relative to the study directory.
  if (chdir(dir.c_str()) != 0) {
    close(input);
    err << kTag << dir.string() << ": " << std::strerror(errno) << "\n";
    return kExitBadInput;
  }
  if (lines) AdviseBatch(options, *lines, err);
  err.flush();
  out.flush();
  const int status = StartParallel(argv, input, options.keep_summaries, err);
  if (!options.keep_summaries) return status;
  out << DescribeKept(KeepSummaries(dir, err)) << "\n";
  return status;
}

}  // namespace floodwave::study
