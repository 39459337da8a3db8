#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace floodwave::testing {

namespace fs = std::filesystem;

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const fs::path& program, const fs::path& dir,
                           const ChildOptions& options) {
  // The argument vector is built before the fork: only async-signal-safe
  // calls may follow it in the child.
  std::vector<std::string> args = options.args;
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Start([&argv] { execv(argv[0], argv.data()); }, dir, options);
}

ChildProcess::ChildProcess(const std::function<void()>& body, const fs::path& dir,
                           const ChildOptions& options) {
  Start(
      [&body] {
        body();
        _exit(0);
      },
      dir, options);
}

void ChildProcess::Start(const std::function<void()>& exec, const fs::path& dir,
                         const ChildOptions& options) {
  const fs::path text_file = io_.path() / "stdin";
  const fs::path out_file = io_.path() / "stdout";
  const fs::path err_file = io_.path() / "stderr";
  if (options.input_kind == ChildInput::kText) WriteFile(text_file, options.input);
  const fs::path in_file = options.input_kind == ChildInput::kFile      ? options.input_file
                           : options.input_kind == ChildInput::kDevNull ? fs::path("/dev/null")
                                                                        : text_file;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  const bool out_piped =
      options.output == ChildOutput::kPipe || options.output == ChildOutput::kClosedPipe;
  if (options.input_kind == ChildInput::kHeldOpen && pipe2(in_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  if (out_piped && pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.output == ChildOutput::kClosedPipe) CloseFd(out_pipe[0]);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int in = options.input_kind == ChildInput::kHeldOpen ? in_pipe[0]
                                                               : open(in_file.c_str(), O_RDONLY);
    const int out = out_piped ? out_pipe[1]
                    : options.output == ChildOutput::kDevFull
                        ? open("/dev/full", O_WRONLY)
                        : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    for (const int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.ignored_signal != 0) signal(options.ignored_signal, SIG_IGN);
    if (options.file_size_limit) {
      const rlimit limit{*options.file_size_limit, *options.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.memory_limit) {
      const rlimit limit{*options.memory_limit, *options.memory_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    exec();
    _exit(127);
  }
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  input_fd_ = in_pipe[1];
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  output_fd_ = out_pipe[0];
  piped_ = out_piped;
}

ChildProcess::~ChildProcess() {
  if (!finished_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CloseFd(output_fd_);
  CloseFd(input_fd_);
}

void ChildProcess::Signal(int signal_number) {
  signalled_ = true;
  kill(pid_, signal_number);
}

// Reads what the output pipe holds within `wait_ms`; false when nothing
// came (the pipe is closed once it has ended).
bool ChildProcess::ReadAvailable(int wait_ms) {
  if (output_fd_ < 0) return false;
  pollfd ready{output_fd_, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0) return false;
  char buffer[65536];
  const ssize_t got = read(output_fd_, buffer, sizeof buffer);
  if (got > 0) {
    out_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  if (got == 0 || errno != EINTR) CloseFd(output_fd_);
  return false;
}

bool ChildProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (output_fd_ < 0 || left.count() <= 0) return false;
    ReadAvailable(static_cast<int>(left.count() < 50 ? left.count() : 50));
  }
  return true;
}

void ChildProcess::CloseOutput() { CloseFd(output_fd_); }

bool ChildProcess::Running() const {
  siginfo_t info{};
  // WNOWAIT: look without reaping, so that Finish still gets the status.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

ProgramRun ChildProcess::Finish(std::chrono::milliseconds limit, WhileWaiting output) {
  if (!signalled_) CloseFd(input_fd_);
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      run.timed_out = true;
      break;
    }
    // Keep the pipe drained, or the child could wait on it forever.
    if (output == WhileWaiting::kReadOutput && ReadAvailable(2)) continue;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  finished_ = true;
  CloseFd(input_fd_);
  while (ReadAvailable(1000)) {
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = piped_ ? out_ : ReadFile(io_.path() / "stdout");
  run.err = ReadFile(io_.path() / "stderr");
  return run;
}

ProgramRun RunChild(const fs::path& program, const fs::path& dir, const ChildOptions& options,
                    std::chrono::milliseconds limit) {
  ChildProcess child(program, dir, options);
  return child.Finish(limit);
}

ProgramRun RunProgram(const fs::path& program, const fs::path& dir, const std::string& input,
                      std::chrono::milliseconds limit) {
  ChildOptions options;
  options.input = input;
  return RunChild(program, dir, options, limit);
}

}  // namespace floodwave::testing
