// Writing through the output channels: what reaches the console and the
// files, and the report when the system refuses a write.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

#include "support/channel_probe_run.h"
#include "support/probe_records.h"

namespace floodwave::textio {
namespace {

using testing::BigRecord;
using testing::ChildInput;
using testing::ChildOutput;
using testing::ProbeProcess;
using testing::ReadFile;
using testing::RowPair;
using testing::RunProbe;
using testing::TempDir;

std::string Rows(long count) {
  std::string rows;
  for (long i = 0; i < count; ++i) rows += RowPair(i);
  return rows;
}

std::string RefusedWriteReport(std::string_view system_text, int unit, const std::string& name) {
  return "floodwave: " + std::string(system_text) + "\r\n" +
         "floodwave: severe (38): error during write, unit " + std::to_string(unit) + ", file " + name +
         "\r\n  in floodwave\r\n";
}

TEST(WriteToChannel, FilesReceiveEveryWriteInOrder) {
  TempDir dir;
  // 1000 pairs cross the 64 KiB buffer; the big write is larger than it.
  const auto result = RunProbe(
      dir, {"start",   "open", "7",      "DIALOG.DAT", "open",   "5",      "R.TXT",
            "line",    "-1",   " FIRST", "line",       "7",      " FIRST", "rows",
            "5",       "1000", "big",    "5",          "200000", "prompt", "7",
            " NEXT? ", "line", "5",      "",           "line",   "5",      " NORMAL TERMINATION OF PROGRAM",
            "stop"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, " FIRST\r\n");
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " FIRST\r\n NEXT? ");
  std::string big;
  for (long i = 0; i < 200000 / 64; ++i) big += BigRecord(i);
  const std::string results = ReadFile(dir / "R.TXT");
  EXPECT_EQ(results.size(), 1000 * testing::kRowPairSize + big.size() + 2 + 32);
  EXPECT_TRUE(results == Rows(1000) + big + "\r\n NORMAL TERMINATION OF PROGRAM\r\n");
}

TEST(WriteToChannel, TheConsoleShowsAPromptBeforeTheProgramWaits) {
  TempDir dir;
  ProbeProcess probe(dir, {"start", "prompt", "-1", " NAME OF THE RESULTS FILE? ", "read"},
                     ChildOutput::kPipe, ChildInput::kHeldOpen);
  // Standard input stays open: the probe is waiting when the prompt arrives.
  EXPECT_TRUE(probe.WaitForOutput(" NAME OF THE RESULTS FILE? "));
  const auto result = probe.Finish();
  EXPECT_EQ(result.exit_status, 24);
  EXPECT_EQ(result.out, " NAME OF THE RESULTS FILE? ");
}

// DIALOG.DAT is handed to the system at every write, the results file
// only when asked (or when its buffer fills): while the probe waits, and
// after it is killed without any chance to close its files, DIALOG.DAT
// holds everything written to it and the results file what was written out.
TEST(WriteToChannel, DialogDatHoldsEveryWriteEvenAfterTheProcessIsKilled) {
  TempDir dir;
  ProbeProcess probe(dir,
                     {"start",   "open",   "7",    "DIALOG.DAT", "open", "5",      "R.TXT",   "line",     "7",
                      " BANNER", "prompt", "7",    " B (m) = ",  "line", "5",      " HEADER", "writeout", "5",
                      "line",    "5",      " ROW", "prompt",     "-1",   " READY", "read"},
                     ChildOutput::kPipe, ChildInput::kHeldOpen);
  ASSERT_TRUE(probe.WaitForOutput(" READY"));
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " BANNER\r\n B (m) = ");
  EXPECT_EQ(ReadFile(dir / "R.TXT"), " HEADER\r\n");
  probe.Signal(SIGKILL);
  const auto result = probe.Finish();
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " BANNER\r\n B (m) = ");
  EXPECT_EQ(ReadFile(dir / "R.TXT"), " HEADER\r\n");
}

// A sync the system refuses is a refused write of that channel; a file
// system that offers no sync at all (EINVAL) has nothing more to store.
TEST(RefusedWrite, AFailedSyncIsReportedAsARefusedWrite) {
  struct Case {
    int error;
    int status;
    std::string_view system_text;
  };
  const Case cases[] = {{0, 0, ""},
                        {EIO, 38, "Input/output error"},
                        {ENOSPC, 38, "No space left on device"},
                        {EDQUOT, 38, "Disk quota exceeded"},
                        {EINVAL, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TempDir dir;
    const auto result = RunProbe(dir, {"start", "open",  "7",    "DIALOG.DAT", "open",
                                       "5",     "R.TXT", "line", "7",          " LOG",
                                       "line",  "5",     " ROW", "sync-fails", std::to_string(c.error),
                                       "sync",  "7",     "line", "7",          " AFTER"});
    EXPECT_EQ(result.exit_status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n AFTER\r\n");
    } else {
      EXPECT_EQ(result.err, RefusedWriteReport(c.system_text, 7, dir / "DIALOG.DAT"));
      EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n");
    }
    EXPECT_EQ(ReadFile(dir / "R.TXT"), " ROW\r\n");
  }
}

TEST(RefusedWrite, AFullConsoleIsReportedAndTheFilesCompleted) {
  TempDir dir;
  const auto result = RunProbe(dir,
                               {"start", "open", "7", "DIALOG.DAT", "line", "7", " BANNER", "line", "-1",
                                " BANNER", "line", "7", " NEVER"},
                               ChildOutput::kDevFull);
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("No space left on device", -1, "CONOUT$"));
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " BANNER\r\n");
}

TEST(RefusedWrite, AClosedPipeIsReportedNotADeathBySignal) {
  TempDir dir;
  const auto result = RunProbe(dir, {"start", "line", "-1", " BANNER"}, ChildOutput::kClosedPipe);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("Broken pipe", -1, "CONOUT$"));
}

TEST(RefusedWrite, AFileOverItsSizeLimitIsReportedAndTheOtherFileCompleted) {
  TempDir dir;
  // The limit is met at the second flush of the results buffer.
  const auto result =
      RunProbe(dir, {"start", "fsize", "100000", "open", "7", "DIALOG.DAT", "open", "5", "R.TXT", "line", "7",
                     " LOG", "rows", "5", "5000", "line", "7", " NEVER"});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("File too large", 5, dir / "R.TXT"));
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n");
  EXPECT_EQ(ReadFile(dir / "R.TXT"), Rows(5000).substr(0, 100000));
}

TEST(RefusedWrite, ARefusalMetAtTheClosingIsNotASuccessfulStop) {
  TempDir dir;
  // Everything fits in the buffer: the system refuses only when the stop
  // writes it out.
  const auto result = RunProbe(dir, {"start", "fsize", "1000", "open", "5", "R.TXT", "open", "7",
                                     "DIALOG.DAT", "line", "7", " LOG", "rows", "5", "20", "stop"});
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("File too large", 5, dir / "R.TXT"));
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " LOG\r\n");
  EXPECT_EQ(ReadFile(dir / "R.TXT"), Rows(20).substr(0, 1000));
}

TEST(RefusedWrite, AClosedStandardOutputNeverWritesIntoAFile) {
  TempDir dir;
  // With descriptor 1 free, the new file must not take it over.
  const auto result = RunProbe(dir, {"start", "close-stdout", "open", "5", "R.TXT", "line", "5", " ROW",
                                     "line", "-1", " CONSOLE"});
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("Bad file descriptor", -1, "CONOUT$"));
  EXPECT_EQ(ReadFile(dir / "R.TXT"), " ROW\r\n");
}

TEST(RefusedWrite, AWriteToAChannelNeverConnectedIsReported) {
  TempDir dir;
  const auto result = RunProbe(dir, {"start", "line", "5", " ROW"});
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, RefusedWriteReport("Bad file descriptor", 5, ""));
}

}  // namespace
}  // namespace floodwave::textio
