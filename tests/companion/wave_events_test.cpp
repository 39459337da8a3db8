// The events of a wave, at the edges of their tolerances, on discharges in
// thousandths of m3/s as the results file prints them.
#include "companion/wave_events.h"

#include <gtest/gtest.h>

namespace floodwave::companion {
namespace {

// Qo = 38.296 m3/s; the inflow peaks at QMAX = 138.296 (a height of 100).
constexpr std::int64_t kQo = 38296;
constexpr std::int64_t kQMAX = 138296;

TEST(WaveEvents, ArrivalIsMoreThanOnePercentOfTheInflowHeight) {
  EXPECT_FALSE(HasArrived(kQo, kQo, kQMAX));
  EXPECT_FALSE(HasArrived(kQo + 1000, kQo, kQMAX));  // exactly 1 %
  EXPECT_TRUE(HasArrived(kQo + 1001, kQo, kQMAX));
  EXPECT_TRUE(HasArrived(kQo - 1001, kQo, kQMAX));   // a dip counts as well
  EXPECT_TRUE(HasArrived(kQo + 1, kQo, kQo));        // no inflow wave: any change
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
  EXPECT_FALSE(EventCloses(kQo + 7, kQo + 9, kQo));   // closer, from above
  EXPECT_FALSE(EventCloses(kQo - 7, kQo - 9, kQo));   // closer, from below
  EXPECT_TRUE(EventCloses(kQo + 9, kQo + 9, kQo));    // settled off Qo
  EXPECT_TRUE(EventCloses(kQo + 10, kQo + 9, kQo));   // rising again
  EXPECT_TRUE(EventCloses(kQo, kQo + 9, kQo));        // back at Qo
  EXPECT_TRUE(EventCloses(kQo - 1, kQo + 9, kQo));    // swung past it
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
  EXPECT_EQ(PeakStatusOf({5, 10, false, true, true}, true), PeakStatus::kGap) << "a missing cell still says so";
  EXPECT_EQ(PeakStatusOf({5, 10, true, true, true}, false), PeakStatus::kNotArrived);
}

}  // namespace
}  // namespace floodwave::companion
