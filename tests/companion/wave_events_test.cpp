// The events of a wave, at the edges of their tolerances, on discharges in
// thousandths of m3/s as the results file prints them.
#include "companion/wave_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace floodwave::companion {
namespace {

// Qo = 38.296 m3/s; the inflow peaks at QMAX = 138.296 (a height of 100).
constexpr std::int64_t kQo = 38296;
constexpr std::int64_t kQMAX = 138296;

TEST(WaveEvents, ArrivalIsMoreThanOnePercentOfTheInflowHeight) {
  EXPECT_FALSE(HasArrived(kQo, kQo, kQMAX));
  EXPECT_FALSE(HasArrived(kQo + 1000, kQo, kQMAX));  // exactly 1 %
  EXPECT_TRUE(HasArrived(kQo + 1001, kQo, kQMAX));
  EXPECT_TRUE(HasArrived(kQo - 1001, kQo, kQMAX));  // a dip counts as well
  EXPECT_TRUE(HasArrived(kQo + 1, kQo, kQo));       // no inflow wave: any change
}

TEST(WaveEvents, BackToQoIsWithinOnePercentOfThePeakHeight) {
  const std::int64_t peak = kQo + 50000;  // this station's peak: a height of 50
  EXPECT_TRUE(IsBackToQo(kQo, kQo, peak));
  EXPECT_TRUE(IsBackToQo(kQo + 500, kQo, peak));  // exactly 1 %
  EXPECT_FALSE(IsBackToQo(kQo + 501, kQo, peak));
  EXPECT_FALSE(IsBackToQo(kQo - 501, kQo, peak));
  EXPECT_TRUE(IsBackToQo(kQo, kQo, kQo));  // a station the wave never raised
}

TEST(WaveEvents, TheEventFollowsATailOnlyWhileItFallsBackTowardsQo) {
  EXPECT_FALSE(EventCloses(kQo + 7, kQo + 9, kQo));  // closer, from above
  EXPECT_FALSE(EventCloses(kQo - 7, kQo - 9, kQo));  // closer, from below
  EXPECT_TRUE(EventCloses(kQo + 9, kQo + 9, kQo));   // settled off Qo
  EXPECT_TRUE(EventCloses(kQo + 10, kQo + 9, kQo));  // rising again
  EXPECT_TRUE(EventCloses(kQo, kQo + 9, kQo));       // back at Qo
  EXPECT_TRUE(EventCloses(kQo - 1, kQo + 9, kQo));   // swung past it
}

// Where the detector finds the scheme's oscillation in a sequence sampled
// at places 0, 10, 20 ...: nowhere in a wave, with or without a dip below
// Qo; at the first turn of a growing sawtooth; across skipped samples.
TEST(WaveEvents, TheOscillationBeginsAtTheFirstOfThreeQuickTurns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<double> values;
    std::optional<double> from;
  } cases[] = {
      {"a wave", {100, 100, 120, 160, 200, 180, 150, 120, 105, 100, 100}, std::nullopt},
      {"a wave that dips below Qo", {100, 140, 200, 150, 110, 90, 96, 99, 100, 100}, std::nullopt},
      {"swings below the least swing", {100, 150, 200, 199.5, 200.4, 199.6, 200.3, 199.8, 180}, std::nullopt},
      {"a sawtooth just after the peak", {100, 150, 200, 190, 180, 185, 170, 190, 160, 200, 150}, 20.0},
      {"the same with a NaN in it", {100, 150, 200, 190, 180, 185, nan, 170, 190, 160, 200}, 20.0},
      {"a sawtooth on the rise", {100, 120, 110, 130, 115, 140, 160}, 10.0},
  };
  for (const auto& c : cases) {
    OscillationDetector detector(LeastSwing(100, 200));  // swings of 1 and more
    for (std::size_t i = 0; i < c.values.size(); ++i)
      detector.Add(10.0 * static_cast<double>(i), c.values[i]);
    EXPECT_EQ(detector.first(), c.from) << c.what;
  }
  // Three turns too far apart are a wave's, not the scheme's.
  OscillationDetector slow(LeastSwing(100, 200));
  for (int i = 0; i < 40; ++i) slow.Add(i, 150 + 40 * std::sin(i * 0.4));
  EXPECT_FALSE(slow.first());
}

TEST(WaveEvents, TheFirstRowThatReachesTheGreatestValueKeepsIt) {
  EXPECT_TRUE(TakesTheLargest(5, std::nullopt));
  EXPECT_TRUE(TakesTheLargest(6, 5));
  EXPECT_FALSE(TakesTheLargest(5, 5));
  EXPECT_FALSE(TakesTheLargest(4, 5));
}

TEST(WaveEvents, TheLargestValueIsAPeakOnlyBetweenKnownNeighbours) {
  struct Case {
    LargestPlace place;
    bool peak;
    const char* what;
  };
  const Case cases[] = {
      {{5, 10, true, true}, true, "inside the rows"},
      {{0, 10, false, true}, false, "the first row: the wave may have peaked before"},
      {{9, 10, true, false}, false, "the last row: still rising"},
      {{0, 1, false, false}, false, "the only row"},
      {{5, 10, false, true}, false, "after a row without a value"},
      {{5, 10, true, false}, false, "before a row without a value"},
      {{5, 10, true, true, true}, false, "a run stopped by a check while the inflow rose"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPeak(c.place), c.peak) << c.what;
}

TEST(WaveEvents, ARunStoppedWhileTheInflowRoseShowsNoPeak) {
  // The swing of the instability that stopped it is the flow still rising.
  EXPECT_EQ(PeakStatusOf({5, 10, true, true, true}, true), PeakStatus::kRisingAtEnd);
  EXPECT_EQ(PeakStatusOf({5, 10, true, true, false}, true), PeakStatus::kPeak);
  EXPECT_EQ(PeakStatusOf({5, 10, false, true, true}, true), PeakStatus::kGap)
      << "a missing cell still says so";
  EXPECT_EQ(PeakStatusOf({5, 10, true, true, true}, false), PeakStatus::kNotArrived);
}

}  // namespace
}  // namespace floodwave::companion
