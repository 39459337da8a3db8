// The progress line at the terminal, end to end: the built program runs with
// its standard error on a pseudo-terminal (its answers from a file, its
// standard output into a file), and everything the terminal receives is
// checked byte for byte.
//   - a long run shows the line, rewritten in place, and ends with it
//     erased; standard output and the files are those of the same run
//     without a terminal;
//   - a short run shows nothing at all;
//   - an interrupt in the middle of a run reports on a clean line.
#include <signal.h>

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave::testing {
namespace {

using namespace std::chrono_literals;

// The worked channel with 100 space steps and DT = 0.125 s: 4.8 million
// steps, a few seconds even on the vector kernel, a row every 10000 steps.
// Long enough for the line to appear (after a second) and be rewritten on
// any machine the tests run on.
const std::string kLongRun =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.125\n600000\n1 51 101\n10000\nLONG.RES\n";
// The bundled worked example: a few tens of milliseconds.
const std::string kShortRun =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.25\n7200\n1 51 101\n240\nWAVE.RES\n";

constexpr std::string_view kErase = "\r\x1b[K";

// The program with its answers from a file and its standard error on a
// pseudo-terminal of 100 columns.
ChildOptions OnTerminal(const std::string& input) {
  ChildOptions options;
  options.input = input;
  options.error_terminal_columns = 100;
  return options;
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
  const ProgramRun run = RunChild(FLOODWAVE_EXE, dir.path(), OnTerminal(kLongRun), 600s);
  ASSERT_EQ(run.exit_status, 0);

  // Shown and rewritten, and the last thing on the terminal is the erase.
  EXPECT_GE(CountStatusLines(run.err), 2) << run.err;
  ASSERT_GE(run.err.size(), kErase.size());
  EXPECT_EQ(run.err.substr(run.err.size() - kErase.size()), kErase);
  EXPECT_NE(run.err.find(" s of 600000.00 s  "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("% "), std::string::npos);
  EXPECT_NE(run.err.find(" rows  "), std::string::npos);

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
  const ProgramRun run = RunChild(FLOODWAVE_EXE, dir.path(), OnTerminal(kShortRun));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(ProgressLine, AnInterruptMidRunReportsOnACleanLine) {
  TempDir dir;
  ChildProcess child(FLOODWAVE_EXE, dir.path(), OnTerminal(kLongRun));
  ASSERT_TRUE(child.WaitForTerminal("\x1b[K", 600s)) << "no progress line before the end";
  child.Signal(SIGINT);
  const ProgramRun run = child.Finish(600s);
  EXPECT_EQ(run.exit_status, 0);

  const std::string report = "floodwave: error (200): program aborting due to control-C event\r\n";
  const auto at = run.err.find(report);
  ASSERT_NE(at, std::string::npos) << run.err;
  // Before the report: status lines, the last one erased; after its first
  // byte: the report and its listing, no status line.
  const std::string_view before = std::string_view(run.err).substr(0, at);
  EXPECT_GE(CountStatusLines(before), 1);
  ASSERT_GE(before.size(), kErase.size());
  EXPECT_EQ(before.substr(before.size() - kErase.size()), kErase);
  EXPECT_EQ(run.err.find("\x1b[K", at), std::string::npos) << run.err.substr(at);
  EXPECT_EQ(run.err.find("T = ", at), std::string::npos) << run.err.substr(at);
}

}  // namespace
}  // namespace floodwave::testing
