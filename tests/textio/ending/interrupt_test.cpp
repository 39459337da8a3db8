// Console interrupts: the report, the exit status, and files that end on
// the last whole write, even when the interrupt falls in the middle of one.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/channel_probe_run.h"
#include "support/console_events.h"
#include "support/probe_records.h"

namespace floodwave::textio {
namespace {

using namespace std::chrono_literals;
using testing::ChildInput;
using testing::ChildOutput;
using testing::ChildProcess;
using testing::ComposedPair;
using testing::kComposedPairSize;
using testing::kRowPairSize;
using testing::ProbeProcess;
using testing::ReadFile;
using testing::RowPair;
using testing::TempDir;

// The expected contents of a file that received `count` row pairs, indices 0 to count-1.
std::string Rows(long count) {
  std::string rows;
  for (long i = 0; i < count; ++i) rows += RowPair(i);
  return rows;
}

// For each console event, the signal arrives while the read waits on an input held open, and the
// process exits by itself with that event's status instead of dying by the signal.
TEST(Interrupt, WhileAQuestionWaitsEachEventIsReportedWithItsStatus) {
  const auto& cases = floodwave::testing::kConsoleEvents;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    TempDir dir;
    ProbeProcess probe(dir,
                       {"start",     "call",   "Dialogue",  "open",      "7",        "DIALOG.DAT", "open",
                        "5",         "R.TXT",  "rows",      "5",         "100",      "line",       "7",
                        " LOG",      "call",   "AskNumber", "call",      "ReadFree", "prompt",     "7",
                        " ANSWER? ", "prompt", "-1",        " ANSWER? ", "read"},
                       ChildOutput::kPipe, ChildInput::kHeldOpen);
    // Waiting for the prompt makes the signal fall while the read is blocked, not before the files
    // are open.
    ASSERT_TRUE(probe.WaitForOutput(" ANSWER? "));
    probe.Signal(c.signal_number);
    const auto result = probe.Finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.out, " ANSWER? ");
    EXPECT_EQ(result.err,
              "floodwave: error (200): program aborting due to " + c.word +
                  " event\r\n  in ReadFree\r\n  in AskNumber\r\n  in Dialogue\r\n  in floodwave\r\n");
    // Both files end with what was written before the interrupt: the open prompt stays without a
    // line end, and all 100 row pairs are present.
    EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n ANSWER? ");
    EXPECT_TRUE(ReadFile(dir / "R.TXT") == Rows(100));
  }
}

// SIGHUP is ignored in the started process; the probe must keep it so, and only the later SIGINT
// ends it.
TEST(Interrupt, ASignalIgnoredByWhoeverStartedTheProgramStaysIgnored) {
  TempDir dir;
  ProbeProcess probe(dir, {"start", "prompt", "-1", " ANSWER? ", "read"}, ChildOutput::kPipe,
                     ChildInput::kHeldOpen, SIGHUP);
  ASSERT_TRUE(probe.WaitForOutput(" ANSWER? "));
  probe.Signal(SIGHUP);
  // The pause gives the ignored SIGHUP time to act if it were going to, so the SIGINT report shows
  // the process outlived it.
  std::this_thread::sleep_for(200ms);
  probe.Signal(SIGINT);
  const auto result = probe.Finish();
  // The control-C event exits with status 0 here.
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err,
            "floodwave: error (200): program aborting due to control-C event\r\n  in floodwave\r\n");
}

// The two ways a record reaches a file's buffer, each in a stream of
// writes that never ends.
struct WritePath {
  // A label for the trace only.
  const char* name;
  const char* command;  // the probe's
  // Bytes in one pair; the file length must be a multiple of it.
  std::size_t pair_size;
  // The expected bytes of pair `index`, compared at offset index × pair_size.
  std::string (*pair)(long index);
};

const WritePath kWritePaths[] = {
    {"plain", "flood", kRowPairSize, RowPair},
    {"composed in the buffer, every seventh plain", "flood-composed", kComposedPairSize, ComposedPair},
};

// Every interrupt on every write path: the interrupt thread completes the
// file while the main thread goes on writing, and the file must end on the
// last whole write, every pair in its place, none missing.
void InterruptAStreamOfWrites(const WritePath& path, const floodwave::testing::ConsoleEvent& event,
                              std::chrono::milliseconds after) {
  TempDir dir;
  // READY goes to the console only after R.TXT is open, and then the write command runs on unit 5
  // until the signal.
  ProbeProcess probe(dir, {"start", "open", "5", "R.TXT", "line", "-1", "READY", path.command, "5"});
  ASSERT_TRUE(probe.WaitForOutput("READY\r\n"));
  std::this_thread::sleep_for(after);
  probe.Signal(event.signal_number);
  const auto result = probe.Finish();
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, event.exit_status);
  EXPECT_EQ(result.err,
            "floodwave: error (200): program aborting due to " + event.word + " event\r\n  in floodwave\r\n");
  const std::string file = ReadFile(dir / "R.TXT");
  ASSERT_GT(file.size(), 0u);
  // A length not divisible by the pair size means the file ended inside a write.
  ASSERT_EQ(file.size() % path.pair_size, 0u) << "file of " << file.size() << " bytes";
  const long pairs = static_cast<long>(file.size() / path.pair_size);
  // Checking every pair in order shows that none was dropped or duplicated before the cut.
  for (long i = 0; i < pairs; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * path.pair_size;
    ASSERT_EQ(file.compare(at, path.pair_size, path.pair(i)), 0) << "pair " << i << " of " << pairs;
  }
}

// One round under sanitizers and two otherwise, over both write paths and every event.
TEST(Interrupt, DuringAStreamOfWritesTheFileEndsOnAWholeWrite) {
#if defined(FLOODWAVE_SANITIZED)
  const int rounds = 1;
#else
  const int rounds = 2;
#endif
  for (const WritePath& path : kWritePaths) {
    for (const auto& event : floodwave::testing::kConsoleEvents) {
      for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(std::string(path.name) + ", " + event.word + ", round " + std::to_string(round));
        // A different moment in the stream for each case.
        const auto after = std::chrono::milliseconds(5 + 23 * (round + event.signal_number % 4));
        InterruptAStreamOfWrites(path, event, after);
      }
    }
  }
}

// Standard output is a pipe that nobody drains, so flood -1 blocks in a console write; the
// interrupt must still end the process within 10 seconds.
TEST(Interrupt, AConsoleWriteThatNeverEndsIsGivenUp) {
  TempDir dir;
  ProbeProcess probe(dir, {"start", "open",  "7",     "DIALOG.DAT", "line",  "7",  " LOG",
                           "open",  "5",     "R.TXT", "rows",       "5",     "10", "line",
                           "-1",    "READY", "call",  "ShowBlock",  "flood", "-1"});
  ASSERT_TRUE(probe.WaitForOutput("READY\r\n"));
  // Nobody reads the console any more: the probe is soon stuck in a write.
  std::this_thread::sleep_for(300ms);
  probe.Signal(SIGINT);
  const auto started = std::chrono::steady_clock::now();
  // kLeaveOutputUnread keeps the pipe full while waiting, so the test does nothing to relieve the
  // block.
  const auto result =
      probe.Finish(floodwave::testing::kDefaultLimit, ChildProcess::WhileWaiting::kLeaveOutputUnread);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err,
            "floodwave: error (200): program aborting due to control-C event\r\n"
            "  in ShowBlock\r\n  in floodwave\r\n");
  // The files still end on their last whole writes: the log line and 10 row pairs.
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n");
  EXPECT_TRUE(ReadFile(dir / "R.TXT") == Rows(10));
}

}  // namespace
}  // namespace floodwave::textio
