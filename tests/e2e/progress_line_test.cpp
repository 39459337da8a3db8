// The progress line at the terminal, end to end: the built program runs with
// its standard error on a pseudo-terminal (its answers from a file, its
// standard output into a file), and everything the terminal receives is
// checked byte for byte.
//   - a long run shows the line, rewritten in place, and ends with it
//     erased; standard output and the files are those of the same run
//     without a terminal;
//   - a short run shows nothing at all;
//   - an interrupt in the middle of a run reports on a clean line.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace floodwave::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The worked channel with 100 space steps and DT = 0.125 s: 1.5 million
// steps, a few seconds here, a row every 10000 steps. Long enough for the
// line to appear (after a second) on any machine the tests run on.
const std::string kLongRun =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.125\n187500\n1 51 101\n10000\nLONG.RES\n";
// The bundled worked example: a few tens of milliseconds.
const std::string kShortRun =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.25\n7200\n1 51 101\n240\nWAVE.RES\n";

constexpr std::string_view kErase = "\r\x1b[K";

struct TerminalRun {
  int exit_status = -1;
  std::string terminal;  // every byte the program wrote to standard error
  std::string out;
};

// Runs the program in `dir`, standard error on a pseudo-terminal of 100
// columns that passes bytes unchanged (no output processing). `watch` sees
// the terminal's bytes so far after each read and may act on the process.
TerminalRun RunOnTerminal(const fs::path& dir, const std::string& input,
                          const std::function<void(pid_t, const std::string&)>& watch = {}) {
  TempDir io;
  const fs::path in_file = io.path() / "stdin";
  const fs::path out_file = io.path() / "stdout";
  WriteFile(in_file, input);

  termios mode{};
  cfmakeraw(&mode);
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &mode, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    const int in = open(in_file.c_str(), O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execl(FLOODWAVE_EXE, FLOODWAVE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }

  TerminalRun run;
  const auto deadline = std::chrono::steady_clock::now() + 600s;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) < 0 && errno != EINTR) break;
    char buffer[4096];
    const ssize_t got = (ready.revents & (POLLIN | POLLHUP)) ? read(master, buffer, sizeof buffer) : 0;
    if (got > 0) {
      run.terminal.append(buffer, static_cast<std::size_t>(got));
      if (watch) watch(pid, run.terminal);
    } else if (got < 0 && errno != EINTR && errno != EAGAIN) {
      break;  // EIO: the program has closed the terminal, it has ended
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.out = ReadFile(out_file);
  return run;
}

// Checks that `terminal` is nothing but status lines, each "\r<text>\x1b[K"
// rewriting the one before, up to `end`; returns how many there were.
int CountStatusLines(std::string_view terminal) {
  int lines = 0;
  while (!terminal.empty()) {
    EXPECT_EQ(terminal.front(), '\r') << "not a status line: " << terminal.substr(0, 80);
    const auto end = terminal.find("\x1b[K");
    if (terminal.front() != '\r' || end == std::string_view::npos) return lines;
    const std::string_view text = terminal.substr(1, end - 1);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string_view::npos) << text;
    EXPECT_LT(text.size(), 100u) << "wider than the terminal: " << text;
    if (!text.empty()) ++lines;
    terminal.remove_prefix(end + 3);
  }
  return lines;
}

TEST(ProgressLine, ALongRunShowsTheLineAndEndsWithItErased) {
  TempDir dir;
  const TerminalRun run = RunOnTerminal(dir.path(), kLongRun);
  ASSERT_EQ(run.exit_status, 0);

  // Shown and rewritten, and the last thing on the terminal is the erase.
  EXPECT_GE(CountStatusLines(run.terminal), 2) << run.terminal;
  ASSERT_GE(run.terminal.size(), kErase.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - kErase.size()), kErase);
  EXPECT_NE(run.terminal.find(" s of 187500.00 s  "), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("% "), std::string::npos);
  EXPECT_NE(run.terminal.find(" rows  "), std::string::npos);

  // Standard output and both files are those of the same run without a
  // terminal, to the byte.
  TempDir plain_dir;
  const ProgramRun plain = RunProgram(FLOODWAVE_EXE, plain_dir.path(), kLongRun, 600s);
  ASSERT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(run.out, plain.out);
  const auto files = FilesIn(dir.path());
  const auto plain_files = FilesIn(plain_dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files == plain_files) << "DIALOG.DAT or LONG.RES differs";
}

TEST(ProgressLine, AShortRunShowsNothing) {
  TempDir dir;
  const TerminalRun run = RunOnTerminal(dir.path(), kShortRun);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.terminal, "");
}

TEST(ProgressLine, AnInterruptMidRunReportsOnACleanLine) {
  TempDir dir;
  bool sent = false;
  const TerminalRun run = RunOnTerminal(dir.path(), kLongRun, [&](pid_t pid, const std::string& so_far) {
    if (!sent && so_far.find("\x1b[K") != std::string::npos) {
      kill(pid, SIGINT);
      sent = true;
    }
  });
  ASSERT_TRUE(sent) << "no progress line before the end: " << run.terminal;
  EXPECT_EQ(run.exit_status, 0);

  const std::string report = "floodwave: error (200): program aborting due to control-C event\r\n";
  const auto at = run.terminal.find(report);
  ASSERT_NE(at, std::string::npos) << run.terminal;
  // Before the report: status lines, the last one erased; after its first
  // byte: the report and its listing, no status line.
  const std::string_view before = std::string_view(run.terminal).substr(0, at);
  EXPECT_GE(CountStatusLines(before), 1);
  ASSERT_GE(before.size(), kErase.size());
  EXPECT_EQ(before.substr(before.size() - kErase.size()), kErase);
  EXPECT_EQ(run.terminal.find("\x1b[K", at), std::string::npos) << run.terminal.substr(at);
  EXPECT_EQ(run.terminal.find("T = ", at), std::string::npos) << run.terminal.substr(at);
}

}  // namespace
}  // namespace floodwave::testing
