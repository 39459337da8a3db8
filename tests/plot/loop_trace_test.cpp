// The thinning of a station's loop: paired values in time order, a bounded
// size, the extremes and the last row kept, and breaks that survive it.
#include "plot/loop_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace floodwave::plot {
namespace {

// A wave passing: depth and discharge rise and fall, the discharge peaking
// before the depth, as a loop does.
struct Wave {
  // Depth and discharge of one row.
  double h, q;
};
// Here s runs from 0 to just under pi across the rows. Depth 1 + sin(s) peaks at the middle row.
// Discharge 10 + 5 sin(s + 0.3) peaks earlier, where s = pi/2 - 0.3. At i = 0 the depth is 1 and
// the discharge is 10 + 5 sin(0.3).
Wave At(std::int64_t i, std::int64_t rows) {
  const double s = 3.14159265358979 * static_cast<double>(i) / static_cast<double>(rows);
  return {1.0 + std::sin(s), 10.0 + 5 * std::sin(s + 0.3)};
}

TEST(LoopTrace, LongRunIsThinnedInTimeOrderKeepingItsExtremesAndItsEnd) {
  constexpr std::int64_t kRows = 200001;
  constexpr std::int64_t kGapRow = 123457;
  // The trace is capped at 1000 points against 200001 rows, so thinning has to happen.
  LoopTrace trace(1000);
  double h_max = 0, q_max = 0, q_min = 1e300;
  for (std::int64_t i = 0; i < kRows; ++i) {
    const Wave w = At(i, kRows);
    // This row has a discharge but no depth. It is left out of the expected extremes, and the line
    // must break there.
    if (i == kGapRow) {
      trace.Add(static_cast<double>(i), std::nullopt, w.q);
      continue;
    }
    h_max = std::max(h_max, w.h);
    q_max = std::max(q_max, w.q);
    q_min = std::min(q_min, w.q);
    trace.Add(static_cast<double>(i), w.h, w.q);
  }
  const auto lines = trace.Lines();
  ASSERT_EQ(lines.size(), 2u) << "the missing depth still breaks the line after thinning";
  EXPECT_GT(lines[1].front().t, static_cast<double>(kGapRow));
  EXPECT_LT(lines[0].back().t, static_cast<double>(kGapRow));
  std::size_t points = 0;
  double last_t = -1, seen_h = 0, seen_q = 0, seen_q_min = 1e300;
  for (const auto& line : lines) {
    for (const LoopPoint& p : line) {
      EXPECT_GT(p.t, last_t) << "in time order";
      last_t = p.t;
      // Each point's t is its row index, so the wave is recomputed to check that h and q came from
      // the same row.
      const Wave w = At(static_cast<std::int64_t>(p.t), kRows);
      EXPECT_EQ(p.h, w.h) << "depth and discharge stay paired, row " << p.t;
      EXPECT_EQ(p.q, w.q);
      seen_h = std::max(seen_h, p.h);
      seen_q = std::max(seen_q, p.q);
      seen_q_min = std::min(seen_q_min, p.q);
      ++points;
    }
  }
  // The bound allows every k-th row, plus the four extremes and the last row.
  EXPECT_LE(points, 1000u + 5) << "every k-th row, with the four extremes and the last";
  EXPECT_GE(points, 400u) << "thinned, not emptied";
  EXPECT_EQ(seen_h, h_max);
  EXPECT_EQ(seen_q, q_max);
  EXPECT_EQ(seen_q_min, q_min);
  EXPECT_EQ(lines.back().back().t, static_cast<double>(kRows - 1)) << "the loop runs to the last row";
  // Highest(true) is compared with the depth maximum and Lowest(false) with the discharge minimum.
  EXPECT_EQ(trace.Highest(true), h_max);
  EXPECT_EQ(trace.Lowest(false), q_min);
}

TEST(LoopTrace, ShortRunKeepsEveryRowAndEmptyHasNoLine) {
  LoopTrace trace;
  EXPECT_TRUE(trace.Lines().empty());
  EXPECT_FALSE(trace.Highest(true));
  for (int i = 0; i < 5; ++i) trace.Add(i, 1.0 + i, 2.0 + i);
  // These last two rows each lack a value, so they add no point and start no second line.
  trace.Add(5, 3.0, std::nullopt);
  trace.Add(6, std::nullopt, std::nullopt);
  const auto lines = trace.Lines();
  ASSERT_EQ(lines.size(), 1u) << "missing values at the end start no line";
  EXPECT_EQ(lines[0].size(), 5u);
}

}  // namespace
}  // namespace floodwave::plot
