/*
 * Starts a child process for a test, either by exec of a program or by running a test function in
 * a forked copy, and collects its exit status and output. Start builds every descriptor before the
 * fork. The child then rewires its standard streams to files, pipes, /dev/null, /dev/full or a
 * pseudo-terminal, and resets its signals and limits. The parent keeps its own ends in input_fd_,
 * output_fd_ and terminal_fd_. ReadInto and ReadUntil append to out_ or terminal_ and close a
 * descriptor once it has ended. Finish polls for the exit while draining those descriptors, then
 * takes the output from the buffers or from files in io_; the destructor kills and reaps the child
 * only when Finish has not run.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace floodwave::testing {

namespace fs = std::filesystem;

namespace {

// Resetting to -1 makes a second close a no-op, as when Finish closes input_fd_ both before and
// after the wait.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what `fd` holds within `wait_ms` onto `text`; false when nothing
// came. `fd` is closed once it has ended (a pipe's end of file, or EIO
// from a terminal whose other side has closed).
bool ReadInto(int& fd, std::string& text, int wait_ms) {
  if (fd < 0) return false;
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0) return false;
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  // EINTR leaves the descriptor open for the next poll. An end of file, or any other error such as
  // EIO from a terminal master, closes it, so every later read returns false at once.
  if (got == 0 || errno != EINTR) CloseFd(fd);
  return false;
}

// Reads from `fd` onto `text` until `text` holds `wanted`; false when
// `limit` passes or `fd` ends first.
bool ReadUntil(int& fd, std::string& text, std::string_view wanted, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (text.find(wanted) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A closed descriptor means the stream has ended without `wanted`, so waiting longer cannot
    // help.
    if (fd < 0 || left.count() <= 0) return false;
    // Each wait lasts at most 50 ms so the deadline is checked often: with 120 ms left, it waits
    // 50, then 50, then 20.
    ReadInto(fd, text, static_cast<int>(left.count() < 50 ? left.count() : 50));
  }
  return true;
}

}  // namespace

ChildProcess::ChildProcess(const fs::path& program, const fs::path& dir, const ChildOptions& options) {
  // The argument vector is built before the fork: only async-signal-safe
  // calls may follow it in the child.
  std::vector<std::string> args = options.args;
  // The program's path is both argv[0] and the path execv runs.
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // `argv` is captured by reference; the forked child uses its own copy of it while this frame is
  // still live.
  Start([&argv] { execv(argv[0], argv.data()); }, dir, options);
}

ChildProcess::ChildProcess(const std::function<void()>& body, const fs::path& dir,
                           const ChildOptions& options) {
  Start(
      [&body] {
        body();
        // _exit keeps the forked copy from returning into the test's code or running its exit
        // handlers.
        _exit(0);
      },
      dir, options);
}

void ChildProcess::Start(const std::function<void()>& exec, const fs::path& dir,
                         const ChildOptions& options) {
  const fs::path text_file = io_.path() / "stdin";
  const fs::path out_file = io_.path() / "stdout";
  const fs::path err_file = io_.path() / "stderr";
  // Text input goes through a file in io_, which the child opens as standard input.
  if (options.input_kind == ChildInput::kText) WriteFile(text_file, options.input);
  const fs::path in_file = options.input_kind == ChildInput::kFile      ? options.input_file
                           : options.input_kind == ChildInput::kDevNull ? fs::path("/dev/null")
                                                                        : text_file;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  const bool out_piped = options.output == ChildOutput::kPipe || options.output == ChildOutput::kClosedPipe;
  // O_CLOEXEC keeps pipe ends from leaking into the exec'd program; dup2 onto 0, 1 and 2 clears
  // the flag on the copies the child uses.
  if (options.input_kind == ChildInput::kHeldOpen && pipe2(in_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  if (out_piped && pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // With the read end closed before the fork, no process holds it, so the child's first write to
  // standard output meets EPIPE.
  if (options.output == ChildOutput::kClosedPipe) CloseFd(out_pipe[0]);
  int terminal[2] = {-1, -1};  // master, slave
  if (options.console_on_terminal) {
    if (openpty(&terminal[0], &terminal[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty");
    }
    fcntl(terminal[0], F_SETFD, FD_CLOEXEC);
    fcntl(terminal[1], F_SETFD, FD_CLOEXEC);
  } else if (options.error_terminal_columns) {
    // Raw mode turns off output processing so the bytes reach the master unchanged; the row count
    // is fixed at 30.
    termios mode{};
    cfmakeraw(&mode);
    winsize size{};
    size.ws_col = *options.error_terminal_columns;
    size.ws_row = 30;
    if (openpty(&terminal[0], &terminal[1], nullptr, &mode, &size) != 0) {
      throw std::runtime_error("openpty");
    }
    fcntl(terminal[0], F_SETFD, FD_CLOEXEC);
    fcntl(terminal[1], F_SETFD, FD_CLOEXEC);
  }

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The test's own ends: a child that runs a function of the test never
    // execs, and would otherwise hold its input open or its terminal alive.
    for (const int fd : {in_pipe[1], out_pipe[0], terminal[0]}) {
      if (fd >= 0) close(fd);
    }
    if (options.console_on_terminal) {
      // A session of its own, led by the child, with the terminal as its
      // controlling terminal: the system hangs the child up when it closes.
      if (setsid() < 0 || ioctl(terminal[1], TIOCSCTTY, 0) != 0 || dup2(terminal[1], 0) < 0 ||
          dup2(terminal[1], 1) < 0 || dup2(terminal[1], 2) < 0) {
        // Exit status 126 marks a failed setup in the child, apart from 127 for a failed exec.
        _exit(126);
      }
    } else {
      const int in =
          options.input_kind == ChildInput::kHeldOpen ? in_pipe[0] : open(in_file.c_str(), O_RDONLY);
      const int out = out_piped ? out_pipe[1]
                      : options.output == ChildOutput::kDevFull
                          ? open("/dev/full", O_WRONLY)
                          : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err =
          terminal[1] >= 0 ? terminal[1] : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        _exit(126);
      }
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Dispositions the test runner set would otherwise be inherited; this reset must come before
    // the ignored signal is set below, or it would undo it.
    for (const int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask survives both fork and exec, so it is emptied here.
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
  // The parent drops the child's ends; otherwise its own copy of the output pipe's write end would
  // keep reads from ever seeing an end of file.
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  input_fd_ = in_pipe[1];
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  output_fd_ = out_pipe[0];
  piped_ = out_piped;
  // The child now holds the only slave side: the master reads EIO once the
  // child has ended.
  if (terminal[1] >= 0) close(terminal[1]);
  terminal_fd_ = terminal[0];
  on_terminal_ = terminal[0] >= 0;
}

ChildProcess::~ChildProcess() {
  if (!finished_) {
    // Waiting after SIGKILL reaps the child so that no zombie is left.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CloseFd(output_fd_);
  CloseFd(input_fd_);
  CloseFd(terminal_fd_);
}

void ChildProcess::Signal(int signal_number) {
  signalled_ = true;
  kill(pid_, signal_number);
}

bool ChildProcess::ReadAvailable(int wait_ms) { return ReadInto(output_fd_, out_, wait_ms); }

bool ChildProcess::ReadTerminal(int wait_ms) { return ReadInto(terminal_fd_, terminal_, wait_ms); }

bool ChildProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  return ReadUntil(output_fd_, out_, text, limit);
}

bool ChildProcess::WaitForTerminal(std::string_view text, std::chrono::milliseconds limit) {
  return ReadUntil(terminal_fd_, terminal_, text, limit);
}

void ChildProcess::CloseOutput() { CloseFd(output_fd_); }

void ChildProcess::WriteInput(std::string_view text) {
  // Without a held-open input, this writes to the terminal master, which types on the child's
  // console.
  const int fd = input_fd_ >= 0 ? input_fd_ : terminal_fd_;
  while (!text.empty()) {
    // A loop, because write may take only part of the text.
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error("write to the child's input");
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::CloseInput() { CloseFd(input_fd_); }

void ChildProcess::CloseTerminal() { CloseFd(terminal_fd_); }

bool ChildProcess::Running() const {
  siginfo_t info{};
  // WNOWAIT: look without reaping, so that Finish still gets the status.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG, si_pid stays 0 while the child is still running; a waitid error is reported as
  // not running.
  return info.si_pid == 0;
}

ProgramRun ChildProcess::Finish(std::chrono::milliseconds limit, WhileWaiting output) {
  // After Signal, the input stays open so that its end of file cannot reach the child before the
  // signal.
  if (!signalled_) CloseFd(input_fd_);
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    // On timeout the child is killed and reaped: exit_status stays -1, the signal becomes SIGKILL
    // and timed_out is set.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      run.timed_out = true;
      break;
    }
    // Keep the pipe and the terminal drained, or the child could wait on
    // them forever.
    if (ReadTerminal(0)) continue;
    if (output == WhileWaiting::kReadOutput && ReadAvailable(2)) continue;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  finished_ = true;
  // This second close covers a signalled child, whose input was left open until now.
  CloseFd(input_fd_);
  // Each loop reads until the stream ends or a second passes with nothing new.
  while (ReadAvailable(1000)) {
  }
  while (ReadTerminal(1000)) {
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  // Only a piped output was gathered into out_; file output is read from io_ now that the child
  // has ended.
  run.out = piped_ ? out_ : ReadFile(io_.path() / "stdout");
  run.err = on_terminal_ ? terminal_ : ReadFile(io_.path() / "stderr");
  return run;
}

ProgramRun RunChild(const fs::path& program, const fs::path& dir, const ChildOptions& options,
                    std::chrono::milliseconds limit) {
  ChildProcess child(program, dir, options);
  // After Finish, the destructor does not kill the child, since finished_ is set.
  return child.Finish(limit);
}

ProgramRun RunProgram(const fs::path& program, const fs::path& dir, const std::string& input,
                      std::chrono::milliseconds limit) {
  ChildOptions options;
  options.input = input;
  // The default options give text input and file output, so both streams are read from files after
  // the child ends.
  return RunChild(program, dir, options, limit);
}

}  // namespace floodwave::testing
