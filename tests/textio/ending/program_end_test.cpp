// The silent stop: nothing printed, exit status 0, every file complete as
// written, a line left open by a prompt left open.
#include <gtest/gtest.h>

#include <string>

#include "support/channel_probe_run.h"
#include "support/probe_records.h"

namespace floodwave::textio {
namespace {

using testing::ReadFile;
using testing::RowPair;
using testing::RunProbe;
using testing::TempDir;

// After stop, nothing more runs: the " NEVER" line is not written and the process exits 0 without
// a word.
TEST(StopProgram, PrintsNothingAndCompletesEveryFile) {
  TempDir dir;
  // Units 7 and 5 go to two files, and unit -1 goes to standard output.
  const auto result = RunProbe(dir, {"start",
                                     "open",
                                     "7",
                                     "DIALOG.DAT",
                                     "line",
                                     "7",
                                     " FIRST",
                                     "prompt",
                                     "7",
                                     " PRESS RETURN TO FINISH THE PROGRAM.",
                                     "open",
                                     "5",
                                     "R.TXT",
                                     "rows",
                                     "5",
                                     "2000",
                                     "line",
                                     "-1",
                                     " NORMAL TERMINATION OF PROGRAM",
                                     "stop",
                                     "line",
                                     "-1",
                                     " NEVER"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  // Only the line written before stop reaches the console.
  EXPECT_EQ(result.out, " NORMAL TERMINATION OF PROGRAM\r\n");
  // The prompt written to unit 7 stays open in the file: no line end is supplied at stop.
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " FIRST\r\n PRESS RETURN TO FINISH THE PROGRAM.");
  std::string rows;
  for (long i = 0; i < 2000; ++i) rows += RowPair(i);
  // All 2000 row pairs written to unit 5 are complete in the file.
  EXPECT_TRUE(ReadFile(dir / "R.TXT") == rows);
}

// A file that was opened but never written exists after stop and is empty.
TEST(StopProgram, AStopWithNothingWrittenLeavesAnEmptyFile) {
  TempDir dir;
  const auto result = RunProbe(dir, {"start", "open", "7", "DIALOG.DAT", "stop"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), "");
}

}  // namespace
}  // namespace floodwave::textio
