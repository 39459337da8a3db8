// The time-step limits of a run against the verification report's numbers,
// and against runs just below and just above them: below the friction limit
// a run does not oscillate, well above it it does; above the Courant
// check's limit the check stops a run whose flow reaches its peak's uniform
// flow, just below it the run ends normally.
#include "run/stability.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "hydraulics/kernels.h"
#include "output_times/output_times.h"
#include "run/prepared_run.h"
#include "run/stepping_run.h"

namespace floodwave::run {
namespace {

struct Channel {
  double B, m, Jf, n, hn, LT;
};
constexpr Channel kWorked{10, 2, 0.0005, 0.03, 2.5, 5000};
constexpr Channel kRectangular{5, 0, 0.0005, 0.025, 1.5, 2000};
constexpr Channel kShort{10, 2, 0.001, 0.03, 2, 1000};
constexpr Channel kTriangular{0, 1.5, 0.002, 0.035, 1, 1000};
constexpr Channel kWideRough{100, 1, 0.0005, 0.03, 2, 20000};

RunData Prepared(const Channel& c, double QMAX, std::int64_t NDIV, std::optional<double> DT = std::nullopt,
                 double TPEAK = 3600, double TMAX = 7200, std::int64_t NFREQ = 1, double TDECAY = 0) {
  Answers a;
  a.B = c.B, a.m = c.m, a.Jf = c.Jf, a.n = c.n, a.hn = c.hn, a.LT = c.LT;
  a.TPEAK = TPEAK, a.QMAX = QMAX, a.TDECAY = TDECAY > 0 ? TDECAY : 2 * TPEAK;
  a.NDIV = NDIV;
  a.DT = DT;
  a.TMAX = TMAX;
  a.NFREQ = NFREQ;
  const PreparedRun prepared = PrepareRun(a, NoChannel::kRefuse);
  EXPECT_FALSE(prepared.refusal) << prepared.refusal->reason;
  return prepared.run;
}

// The report's section on stability: per run, the dialogue's DTMAX, and the
// smallest value of the Courant check's limit and of the friction limit
// over every node and level of a run at a small step. At the uniform flow
// of the peak the limits are those of the deepest, fastest flow the run
// would reach if it had time to: never above the values over the run, and
// for each the report's linearisation at that flow (its theory module).
TEST(StepLimits, AgreeWithTheVerificationReport) {
  struct Case {
    const char* name;
    Channel channel;
    double QMAX;  // negative: that multiple of Qo
    std::int64_t NDIV;
    double DTMAX, courant_over_run, friction_over_run;  // the report's table
    double courant, friction;                           // its theory at QMAX's uniform flow
  };
  const Case cases[] = {
      {"worked, QMAX 300", kWorked, 300, 100, 8.274, 1.256, 0.132, 1.24540, 0.113861},
      {"worked, QMAX 100", kWorked, 100, 100, 8.274, 1.648, 0.294, 1.63452, 0.263757},
      {"rectangular, NDIV 20", kRectangular, 20, 20, 21.309, 3.854, 2.803, 3.57474, 1.64854},
      {"short, QMAX 50", kShort, 50, 100, 1.725, 0.401, 0.030, 0.400564, 0.0283556},
      {"triangular, 3 Qo", kTriangular, -3, 100, 2.601, 0.522, 0.165, 0.522392, 0.152954},
      {"wide rough, 1.5 Qo", kWideRough, -1.5, 100, 35.809, 7.943, 6.516, 7.86804, 5.89674},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunData run = Prepared(c.channel, 1, c.NDIV);
    const double QMAX = c.QMAX > 0 ? c.QMAX : -c.QMAX * run.Qo;
    run = Prepared(c.channel, QMAX, c.NDIV);
    const StepLimits limits = ComputeStepLimits(run);
    EXPECT_NEAR(limits.DTMAX, c.DTMAX, 0.0005);
    EXPECT_NEAR(limits.courant, c.courant, 2e-4 * c.courant);
    EXPECT_NEAR(limits.friction, c.friction, 2e-4 * c.friction);
    EXPECT_LE(limits.courant, c.courant_over_run + 0.0005);
    EXPECT_LE(limits.friction, c.friction_over_run + 0.0005);
    // Half the tighter, three significant digits rounded down.
    EXPECT_LE(limits.safe, 0.5 * std::min(limits.courant, limits.friction));
    EXPECT_GE(limits.safe, 0.495 * std::min(limits.courant, limits.friction));
  }
}

// The friction limit is where the linearised update's largest
// amplification reaches 1, from below.
TEST(StepLimits, FrictionLimitIsWhereAModeStartsToGrow) {
  const RunData run = Prepared(kWorked, 300, 100);
  const StepLimits limits = ComputeStepLimits(run);
  const double h = 6.800385, U = 300 / ((2 * h + 10) * h);  // QMAX's uniform flow
  EXPECT_LE(LargestAmplification(0.99 * limits.friction, run.DX, h, U, run.B, run.m, run.n), 1 + 1e-12);
  EXPECT_GT(LargestAmplification(1.01 * limits.friction, run.DX, h, U, run.B, run.m, run.n), 1 + 1e-9);
}

struct Outcome {
  Advance ending;
  std::optional<Oscillation> oscillation;
  bool not_a_number;
};

Outcome RunIt(const RunData& run) {
  SteppingRun s(run, ChooseKernel(nullptr));
  std::vector<double> time;
  std::vector<float> Q;
  for (;;) {
    if (IsOutputTime(s.T(), run.DT, run.NFREQ)) {
      time.push_back(s.T());
      for (int node = 1; node <= s.NN(); ++node) Q.push_back(s.state().q(FlowState::kCurrent, node));
    }
    if (s.Step() != Advance::kStepped) break;
  }
  return {s.status(), FindOscillation(time, Q, run.NN, run.Qo, run.QMAX), s.StoppedOnNotANumber()};
}

TEST(StepLimits, RunsOnEitherSideOfTheLimits) {
  const StepLimits worked = ComputeStepLimits(Prepared(kWorked, 300, 100));
  // The worked run below the friction limit is smooth. The limit holds at
  // the peak's flow, which the run reaches only briefly: the oscillation
  // grows fast enough to show within the run from about twice the limit.
  for (const double share : {0.9, 2.0}) {
    SCOPED_TRACE(share);
    const double DT = share * worked.friction;
    const auto NFREQ = static_cast<std::int64_t>(60 / DT);
    const Outcome o = RunIt(Prepared(kWorked, 300, 100, DT, 3600, 7200, NFREQ));
    EXPECT_EQ(o.oscillation.has_value(), share > 1);
    if (share < 1) {
      EXPECT_EQ(o.ending, Advance::kFinished);
    }
  }
  // On 5 steps the friction limit lies above the Courant check's: an inflow
  // rising for 10 h to its peak brings the flow close to the peak's uniform
  // flow, and the check stops the run just above its limit.
  const StepLimits coarse = ComputeStepLimits(Prepared(kWorked, 300, 5));
  ASSERT_GT(coarse.friction, coarse.courant);
  for (const double share : {0.97, 1.03}) {
    SCOPED_TRACE(share);
    const Outcome o = RunIt(Prepared(kWorked, 300, 5, share * coarse.courant, 36000, 36000));
    EXPECT_EQ(o.ending, share < 1 ? Advance::kFinished : Advance::kCourant);
    EXPECT_FALSE(o.oscillation);
    EXPECT_FALSE(o.not_a_number);
  }
}

// Far above the friction limit the oscillation grows until a value is not a
// number, where a run check stops the run: the rectangular example's channel
// on 100 steps at a twentieth of DTMAX oscillates within minutes.
TEST(StepLimits, FarAboveTheFrictionLimitARunStopsOnNotANumber) {
  const RunData grid = Prepared(kRectangular, 20, 100);
  const double DT = static_cast<double>(static_cast<float>(0.05 * grid.DT));  // grid.DT is DTMAX
  const Outcome o = RunIt(Prepared(kRectangular, 20, 100, DT, 300, 14400, 4, 900));
  EXPECT_TRUE(o.ending == Advance::kDepth || o.ending == Advance::kCourant);
  EXPECT_TRUE(o.not_a_number);
  ASSERT_TRUE(o.oscillation);
  EXPECT_LT(o.oscillation->T, 1000);
}

}  // namespace
}  // namespace floodwave::run
