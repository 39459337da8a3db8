// The checks of the dialogue's answers, at the edges of what each question
// allows.
#include "answer_rules/answer_checks.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace floodwave {
namespace {

// Infinity, NaN and the int32 extremes serve as answers far outside every range a question allows.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

constexpr AnswerCheck kAccepted = AnswerCheck::kAccepted;
constexpr AnswerCheck kOutOfRange = AnswerCheck::kOutOfRange;
constexpr AnswerCheck kNotFinite = AnswerCheck::kNotFinite;

// Only 'N' or 'n', in either case, asks for another division; other letters, a blank and a NUL
// character are all refused.
TEST(AnswerChecks, OnlyNAsksForAnotherDivision) {
  EXPECT_TRUE(AsksOtherDivision('N'));
  EXPECT_TRUE(AsksOtherDivision('n'));
  for (const char answer : {'O', 'o', 'Y', ' ', '\0', 'M'}) EXPECT_FALSE(AsksOtherDivision(answer));
}

TEST(AnswerChecks, NumberOfSpaceSteps) {
  const struct {
    std::int32_t NDIV;
    AnswerCheck check;
  } cases[] = {{1, kAccepted},    {50, kAccepted},    {100, kAccepted},    {0, kOutOfRange},
               {-1, kOutOfRange}, {101, kOutOfRange}, {kMin, kOutOfRange}, {kMax, kOutOfRange}};
  // NDIV is accepted from 1 to 100, both ends included; the int32 extremes must come out as out of
  // range too.
  for (const auto& c : cases) EXPECT_EQ(CheckNDIV(c.NDIV), c.check) << c.NDIV;
}

TEST(AnswerChecks, TimeStep) {
  const float DTMAX = 1.7249789f;
  // DTMAX's bit pattern plus one is the next float above it, so the limit is shown to be inclusive
  // to the last bit.
  const float above = std::bit_cast<float>(std::bit_cast<std::uint32_t>(DTMAX) + 1);
  const struct {
    float DT;
    AnswerCheck check;
  } cases[] = {{DTMAX, kAccepted},  {0.5f, kAccepted},    {1e-30f, kAccepted},  {above, kOutOfRange},
               {0.0f, kOutOfRange}, {-0.0f, kOutOfRange}, {-1.0f, kOutOfRange}, {kInf, kNotFinite},
               {-kInf, kNotFinite}, {kNaN, kNotFinite}};
  // Any step above zero up to DTMAX passes, down to 1e-30; zero, negative zero and negatives are
  // out of range, while both infinities and NaN are reported as not finite rather than out of
  // range.
  for (const auto& c : cases) EXPECT_EQ(CheckDT(c.DT, DTMAX), c.check) << c.DT;
}

TEST(AnswerChecks, Duration) {
  // TMAX equal to DT is accepted, since the duration only has to hold one step.
  EXPECT_EQ(CheckTMAX(5.0f, 5.0f), kAccepted);
  EXPECT_EQ(CheckTMAX(7200.0f, 5.0f), kAccepted);
  EXPECT_EQ(CheckTMAX(4.999f, 5.0f), AnswerCheck::kShorterThanStep);
  EXPECT_EQ(CheckTMAX(-1.0f, 5.0f), AnswerCheck::kShorterThanStep);
  // An infinite or NaN duration is not finite, whatever DT is.
  EXPECT_EQ(CheckTMAX(kInf, 5.0f), kNotFinite);
  EXPECT_EQ(CheckTMAX(kNaN, 5.0f), kNotFinite);
}

TEST(AnswerChecks, Stations) {
  // Each station must lie from 1 to NN, and the same station may be given more than once.
  EXPECT_EQ(CheckStations({1, 51, 101}, 101), kAccepted);
  EXPECT_EQ(CheckStations({3, 3, 3}, 3), kAccepted);
  EXPECT_EQ(CheckStations({0, 51, 101}, 101), kOutOfRange);
  EXPECT_EQ(CheckStations({1, 102, 101}, 101), kOutOfRange);
  EXPECT_EQ(CheckStations({1, 51, kMin}, 101), kOutOfRange);
  EXPECT_EQ(CheckStations({4, 4, 4}, 3), kOutOfRange);
}

TEST(AnswerChecks, OutputFrequency) {
  // NFREQ may go up to TMAX / DT steps, here 7200 / 5 = 1440; 1441 asks for more steps than the
  // run makes.
  EXPECT_EQ(CheckNFREQ(1, 7200, 5), kAccepted);
  EXPECT_EQ(CheckNFREQ(1440, 7200, 5), kAccepted);
  EXPECT_EQ(CheckNFREQ(1441, 7200, 5), AnswerCheck::kFewerSteps);
  EXPECT_EQ(CheckNFREQ(0, 7200, 5), kOutOfRange);
  EXPECT_EQ(CheckNFREQ(kMin, 7200, 5), kOutOfRange);
  // The quotient of the stored single values is not rounded: 1 / 0.1f lies
  // just below 10, so 10 output steps are more than the run makes.
  EXPECT_EQ(CheckNFREQ(9, 1.0f, 0.1f), kAccepted);
  EXPECT_EQ(CheckNFREQ(10, 1.0f, 0.1f), AnswerCheck::kFewerSteps);
}

}  // namespace
}  // namespace floodwave
