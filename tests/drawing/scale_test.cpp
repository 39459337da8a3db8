#include "drawing/scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floodwave::drawing {
namespace {

struct TickCase {
  double lo, hi;
  int most;
  TickRange range;
  std::vector<std::string> labels;
};

TEST(NiceTicks, RoundStepsOverTheData) {
  const std::vector<TickCase> cases = {
      // A discharge from the base flow to the peak: steps of 100, reaching out.
      {40.907, 300, 5, TickRange::kCover, {"0", "100", "200", "300"}},
      {40.907, 258.78, 5, TickRange::kCover, {"0", "50", "100", "150", "200", "250", "300"}},
      // Exactly five steps of the range keep that step.
      {0, 10, 5, TickRange::kCover, {"0", "2", "4", "6", "8", "10"}},
      // 2.5 times a power of ten, with the decimal it needs.
      {1.0, 2.2, 5, TickRange::kCover, {"1.00", "1.25", "1.50", "1.75", "2.00", "2.25"}},
      {2.5, 6.254, 5, TickRange::kCover, {"2", "3", "4", "5", "6", "7"}},
      // A given time axis: only ticks inside it.
      {0, 7200, 10, TickRange::kInside, {"0", "1000", "2000", "3000", "4000", "5000", "6000", "7000"}},
      {0,
       250000,
       10,
       TickRange::kInside,
       {"0", "25000", "50000", "75000", "100000", "125000", "150000", "175000", "200000", "225000",
        "250000"}},
      // Negative values and zero: no "-0".
      {-3.861, 6.043, 5, TickRange::kCover, {"-4", "-2", "0", "2", "4", "6", "8"}},
      {-0.3, 0.2, 5, TickRange::kCover, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2"}},
      // An empty range (a run stopped at its first row) is widened around its value.
      {38.296, 38.296, 5, TickRange::kCover, {"34", "36", "38", "40", "42", "44"}},
      {0, 0, 5, TickRange::kCover, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      // Reversed bounds are the same range.
      {10, 0, 5, TickRange::kCover, {"0", "2", "4", "6", "8", "10"}},
  };
  for (const TickCase& c : cases) {
    const Ticks t = NiceTicks(c.lo, c.hi, c.most, c.range);
    std::vector<std::string> labels;
    for (int i = 0; i < t.count; ++i) labels.push_back(TickLabel(t, i));
    EXPECT_EQ(labels, c.labels) << c.lo << " .. " << c.hi;
    if (c.range == TickRange::kCover) {
      EXPECT_LE(t.Low(), std::min(c.lo, c.hi));
      EXPECT_GE(t.High(), std::max(c.lo, c.hi));
      EXPECT_LE(t.count - 1, std::max(c.most, 2) + 1) << "at most one interval beyond the data";
    }
  }
}

TEST(NiceTicks, StepsAreOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen) {
  for (double hi = 0.013; hi < 1e7; hi *= 1.37) {
    const Ticks t = NiceTicks(0, hi, 6, TickRange::kCover);
    double m = t.step;
    while (m >= 10) m /= 10;
    while (m < 1) m *= 10;
    const bool round = std::abs(m - 1) < 1e-9 || std::abs(m - 2) < 1e-9 || std::abs(m - 2.5) < 1e-9 ||
                       std::abs(m - 5) < 1e-9 || std::abs(m - 10) < 1e-9;
    EXPECT_TRUE(round) << "step " << t.step << " for 0.." << hi;
    EXPECT_LE(t.count - 1, 7) << hi;
    EXPECT_GE(t.count - 1, 2) << hi;
  }
}

TEST(NiceTicks, NotFiniteBoundsGiveTheUnitRange) {
  const Ticks t = NiceTicks(0, std::numeric_limits<double>::infinity(), 5, TickRange::kCover);
  EXPECT_EQ(TickLabel(t, 0), "0.0");
  EXPECT_EQ(TickLabel(t, t.count - 1), "1.0");
}

TEST(TickLabel, CompactFormTakesTheExponentBeyondAMillionOrBelowAThousandth) {
  const std::vector<TickCase> cases = {
      // Volumes: the labels a narrow column has room for, the smaller ticks
      // as they are.
      {0, 1.5e6, 4, TickRange::kCover, {"0", "500000", "1e+06", "1.5e+06"}},
      {-2e6, 0, 4, TickRange::kCover, {"-2e+06", "-1.5e+06", "-1e+06", "-500000", "0"}},
      {0, 4e6, 4, TickRange::kCover, {"0", "1e+06", "2e+06", "3e+06", "4e+06"}},
      // A narrow range far from zero: digits enough for the step, so that
      // no two ticks read the same.
      {1.0012e6, 1.0038e6, 4, TickRange::kCover, {"1.001e+06", "1.002e+06", "1.003e+06", "1.004e+06"}},
      // Small values.
      {0, 1e-4, 4, TickRange::kCover, {"0", "2.5e-05", "5e-05", "7.5e-05", "0.0001"}},
      // Between the two the fixed form with the step's decimals.
      {5.6, 6.7, 4, TickRange::kCover, {"5.5", "6.0", "6.5", "7.0"}},
      {-4.2, -3.3, 4, TickRange::kCover, {"-4.25", "-4.00", "-3.75", "-3.50", "-3.25"}},
  };
  for (const TickCase& c : cases) {
    const Ticks t = NiceTicks(c.lo, c.hi, c.most, c.range);
    std::vector<std::string> labels;
    for (int i = 0; i < t.count; ++i) labels.push_back(TickLabel(t, i, TickForm::kCompact));
    EXPECT_EQ(labels, c.labels) << c.lo << " .. " << c.hi;
  }
  // The fixed form never changes to the exponent.
  const Ticks volume = NiceTicks(0, 1.5e6, 4, TickRange::kCover);
  EXPECT_EQ(TickLabel(volume, 3), "1500000");
  EXPECT_EQ(TickLabel(volume, 3, TickForm::kFixed), "1500000");
}

TEST(TrimNumber, DropsTrailingZerosOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"2500.000", "2500"},  {"0.250", "0.25"},
                                                                  {"0.00050", "0.0005"}, {"10", "10"},
                                                                  {"-.0300", "-0.03"},   {".0300", "0.03"},
                                                                  {"0.000", "0"},        {"-0.000", "0"},
                                                                  {"120.50", "120.5"},   {"100", "100"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimNumber(in), out) << in;
}

TEST(LinearScale, MapsEndsAndMiddle) {
  const LinearScale y{0, 300, 400, 200};  // upward axis
  EXPECT_DOUBLE_EQ(y(0), 400);
  EXPECT_DOUBLE_EQ(y(300), 200);
  EXPECT_DOUBLE_EQ(y(150), 300);
}

}  // namespace
}  // namespace floodwave::drawing
