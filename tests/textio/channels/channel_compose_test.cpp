// Writes composed straight into a channel's buffer (ComposeToChannel, the
// way every layout without text fields is written): the file holds them in
// order with the plain writes among them, and a refused one is reported.
// The channel probe makes the writes (probe_records.h); an interrupt in a
// stream of them is in interrupt_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "support/channel_probe_run.h"
#include "support/probe_records.h"

namespace floodwave::textio {
namespace {

using testing::ChildOutput;
using testing::ComposedPair;
using testing::kComposedPairSize;
using testing::ReadFile;
using testing::RunProbe;
using testing::TempDir;

std::string Pairs(long count) {
  std::string pairs;
  for (long i = 0; i < count; ++i) pairs += ComposedPair(i);
  return pairs;
}

TEST(ComposeToChannel, WritesLandInOrderAcrossManyBufferFlushes) {
  TempDir dir;
  constexpr long kCount = 20000;  // 1 MB: about fifteen flushes of the buffer
  const auto result =
      RunProbe(dir, {"start", "open", "5", "R.TXT", "composed", "5", std::to_string(kCount), "stop"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  const std::string file = ReadFile(dir / "R.TXT");
  ASSERT_EQ(file.size(), kCount * kComposedPairSize);
  EXPECT_TRUE(file == Pairs(kCount));
}

TEST(ComposeToChannel, ARefusedWriteIsReportedAndTheFileHoldsWholeWritesOnly) {
  TempDir dir;
  // The limit falls inside the second flush of the buffer.
  constexpr long kLimit = 100000;
  const auto result = RunProbe(dir, {"start", "fsize", std::to_string(kLimit), "open", "5", "R.TXT",
                                     "composed", "5", "5000", "stop"});
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err,
            "floodwave: File too large\r\nfloodwave: severe (38): error during write, unit 5, file " +
                (dir / "R.TXT") + "\r\n  in floodwave\r\n");
  // What the system took, up to its limit; no later write after the refusal.
  EXPECT_EQ(ReadFile(dir / "R.TXT"), Pairs(5000).substr(0, kLimit));
}

}  // namespace
}  // namespace floodwave::textio
