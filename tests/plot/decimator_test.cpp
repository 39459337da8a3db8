/*
 * Exercises the decimator that thins time series for plotting. A run of two million rows must lose
 * points but keep its highest and lowest samples. It must also stay in time order and break a
 * series' line at a missing value. A run short enough for its bins is kept point for point. A
 * series that never has a value yields no line and no highest point.
 */
#include "plot/decimator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace floodwave::plot {
namespace {

// Starts far below any sample, so an empty set of lines gives -1e300 rather than a value.
double MaxOf(const std::vector<std::vector<Point>>& lines) {
  double m = -1e300;
  for (const auto& l : lines) {
    for (const Point& p : l) m = std::max(m, p.v);
  }
  return m;
}
double MinOf(const std::vector<std::vector<Point>>& lines) {
  double m = 1e300;
  for (const auto& l : lines) {
    for (const Point& p : l) m = std::min(m, p.v);
  }
  return m;
}
std::size_t PointsOf(const std::vector<std::vector<Point>>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n;
}

// Rows run from t = 0 to 2000000 * 0.125 = 250000. Bins of 800 * 25 = 20000 cover a tenth of that,
// so width() * bins() must grow to at least 250000.
TEST(Decimator, KeepsEveryPeakAndTroughOfALongRun) {
  // Two million rows, bins sized for a tenth of the run: the bins double
  // several times. One lone high sample and one lone low one must survive.
  Decimator d(2, 800, 0.0, 25.0);
  for (int i = 0; i <= 2000000; ++i) {
    const double t = i * 0.125;
    double q = 100 + 50 * std::sin(t / 20000);
    if (i == 1234567) q = 999;
    if (i == 345678) q = -7;
    // Only the second series gets the gap, at row 1500000, so series 0 stays one unbroken line.
    const std::array<std::optional<double>, 2> v = {q,
                                                    i == 1500000 ? std::nullopt : std::optional<double>(q)};
    d.Add(t, v);
  }
  const auto lines = d.Lines(0);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(MaxOf(lines), 999);
  EXPECT_EQ(MinOf(lines), -7);
  // No more than four points per bin over 800 bins.
  EXPECT_LE(PointsOf(lines), 4u * 800u);
  EXPECT_GE(d.width() * d.bins(), 250000.0);
  EXPECT_EQ(d.Highest(0)->v, 999);
  EXPECT_EQ(d.Highest(0)->t, 1234567 * 0.125);
  // The gap splits the second series in two.
  EXPECT_EQ(d.Lines(1).size(), 3u) << "before the gap, the bin of the gap, after it";
  // Points stay in time order.
  double last = -1;
  for (const Point& p : lines[0]) {
    EXPECT_GE(p.t, last);
    last = p.t;
  }
}

TEST(Decimator, ShortRunIsKeptAsIs) {
  // Rows every 60 s up to 7200 s, against bins of 7200 / 800 = 9 s, so every row is expected back
  // unchanged.
  Decimator d(1, 800, 0.0, 7200.0 / 800);
  for (int i = 0; i <= 120; ++i) {
    const std::array<std::optional<double>, 1> v = {static_cast<double>(i % 7)};
    d.Add(i * 60.0, v);
  }
  const auto lines = d.Lines(0);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 121u);
  for (int i = 0; i <= 120; ++i) {
    EXPECT_EQ(lines[0][static_cast<std::size_t>(i)].t, i * 60.0);
    EXPECT_EQ(lines[0][static_cast<std::size_t>(i)].v, i % 7);
  }
}

TEST(Decimator, SeriesWithoutValuesHasNoLine) {
  Decimator d(1, 10, 0.0, 1.0);
  const std::array<std::optional<double>, 1> gap = {std::nullopt};
  d.Add(0, gap);
  d.Add(1, gap);
  EXPECT_TRUE(d.Lines(0).empty());
  EXPECT_FALSE(d.Highest(0));
}

}  // namespace
}  // namespace floodwave::plot
