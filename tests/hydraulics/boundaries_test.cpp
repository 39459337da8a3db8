// The conditions besides the interior: the initial state, the inflow
// hydrograph and the two end nodes, on the worked channel (B = 10, m = 2,
// Jf = 0.001, n = 0.03, hn = 2, LT = 1000 divided into 100 steps); the end
// nodes on every kernel, as the time step runs them.
#include "hydraulics/boundaries.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/kernels.h"
#include "hydraulics/marked_state.h"
#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "support/each_kernel.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

using testing::Bits;
using testing::kUnset;
using testing::Uniform;
RunData WorkedChannel(float DT) { return testing::WorkedChannel(DT); }

// ---------------------------------------------------------------- initial state

TEST(InitialState, FillsTheCurrentLevelOfTheNodesInUse) {
  for (int NN : {101, 2, 0, -3}) {
    SCOPED_TRACE(NN);
    RunData run = WorkedChannel(0.1f);
    run.NN = NN;
    const FlowState state = Uniform(run);
    for (int i = 1; i <= kNodeCapacity; ++i) {
      const bool used = i <= NN;
      EXPECT_EQ(Bits(state.h(1, i)), Bits(used ? run.hn : kUnset)) << i;
      EXPECT_EQ(Bits(state.u(1, i)), Bits(used ? run.Uo : kUnset)) << i;
      EXPECT_EQ(Bits(state.q(1, i)), Bits(used ? run.Qo : kUnset)) << i;
      EXPECT_EQ(state.h(2, i), kUnset);
    }
  }
}

// ---------------------------------------------------------------- inflow

struct Case {
  const char* what;
  float TPEAK, QMAX, TDECAY, T, Qo;
  double Qin;
};

TEST(InflowHydrograph, Limbs) {
  const Case cases[] = {
      {"rising", 600, 50, 1800, 300, 10, 30},
      {"peak", 600, 50, 1800, 600, 10, 50},
      {"falling", 600, 50, 1800, 1500, 10, 30},
      {"end of the falling limb", 600, 50, 1800, 2400, 10, 10},
      {"after the hydrograph", 600, 50, 1800, 3000, 10, 10},
      {"start", 600, 50, 1800, 0, 10, 10},
      // A peak below the base flow is a trough.
      {"trough falling", 600, 2, 1800, 300, 10, 6},
      {"trough bottom", 600, 2, 1800, 600, 10, 2},
      {"trough rising", 600, 2, 1800, 1500, 10, 6},
      // No decay time: straight back to the base flow after the peak.
      {"no decay, at the peak", 600, 50, 0, 600, 10, 50},
      {"no decay, after the peak", 600, 50, 0, 600.5f, 10, 10},
      // A peak before the start: the falling limb from the first step.
      {"negative peak time", -600, 50, 1800, 300, 10, 30},
      {"negative peak time, end", -600, 50, 1800, 1200, 10, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InflowHydrograph(c.TPEAK, c.QMAX, c.TDECAY, c.T, c.Qo), c.Qin) << c.what;
  }
}

TEST(InflowHydrograph, PeakAtTheStartFallsFromTheFirstStep) {
  // TPEAK = 0: the first step (T = DT) is already on the falling limb.
  const float DT = 0.1f;
  const double Qin = InflowHydrograph(0, 50, 1800, DT, 10);
  EXPECT_LT(Qin, 50.0);
  EXPECT_GT(Qin, 49.99);
  EXPECT_EQ(Qin, 50 - ((static_cast<double>(DT) * 40) / 1800));
  // ... or at the base flow when the decay is no longer than the step.
  EXPECT_EQ(InflowHydrograph(0, 50, DT, DT, 10), 10.0);
  EXPECT_EQ(InflowHydrograph(0, 50, 0.05f, DT, 10), 10.0);
}

TEST(InflowHydrograph, BaseFlowIsExactAfterTheWave) {
  const float Qo = 38.2963f;
  for (float T : {2400.0f, 2400.5f, 1e6f}) {
    const double Qin = InflowHydrograph(600, 50, 1800, T, Qo);
    EXPECT_EQ(Qin, static_cast<double>(Qo));
    EXPECT_EQ(static_cast<float>(Qin), Qo);
  }
}

TEST(InflowHydrograph, EvaluationOrderOfTheLimbs) {
  // Neither limb gives a whole number here, so the grouping shows.
  const float TPEAK = 700, QMAX = 50.3f, TDECAY = 1900, Qo = 10.1f;
  const double rise = static_cast<double>(QMAX) - Qo;
  const float T1 = 333.3f;
  EXPECT_EQ(InflowHydrograph(TPEAK, QMAX, TDECAY, T1, Qo), ((rise * T1) / TPEAK) + Qo);
  const float T2 = 1111.1f;
  EXPECT_EQ(InflowHydrograph(TPEAK, QMAX, TDECAY, T2, Qo),
            QMAX - (((static_cast<double>(T2) - TPEAK) * rise) / TDECAY));
}

TEST(InflowHydrograph, ZeroPeakTimeAtTimeZeroIsNotANumber) {
  EXPECT_TRUE(std::isnan(InflowHydrograph(0, 50, 1800, 0, 10)));
}

// ---------------------------------------------------------------- end nodes

class NodeUpdate : public ::testing::TestWithParam<const Kernel*> {
 protected:
  Scheme Of(const RunData& run) const { return MakeScheme(run, *GetParam()); }
};
FLOODWAVE_ON_EACH_KERNEL(NodeUpdate);

TEST_P(NodeUpdate, UpstreamTakesTheInflowUnrounded) {
  const RunData run = WorkedChannel(0.43f);
  FlowState state = Uniform(run);
  // Not a float, and one whose quotient by the area (28) rounds otherwise
  // than the quotient of its rounded value.
  const double Qin = 41.000001908;
  const float rounded = static_cast<float>(Qin);
  ASSERT_NE(static_cast<double>(rounded), Qin);
  UpdateUpstreamNode(Of(run), Qin, state);
  EXPECT_EQ(Bits(state.q(2, 1)), Bits(rounded));
  EXPECT_EQ(Bits(state.u(2, 1)), Bits(static_cast<float>(Qin / 28.0)));
  EXPECT_NE(Bits(state.u(2, 1)), Bits(static_cast<float>(rounded / 28.0)));
}

TEST_P(NodeUpdate, DownstreamIsUniformFlowAtTheNewDepth) {
  const RunData run = WorkedChannel(0.43f);
  FlowState state = Uniform(run);
  // Water rising from upstream: a deeper node NN-1.
  state.h(1, run.NN - 1) = 2.5f;
  UpdateDownstreamNode(Of(run), state);
  const double Hn = 2.0 + (((2.5 - 2.0) * run.Uo) * (0.43f / 10.0));
  EXPECT_EQ(Bits(state.h(2, run.NN)), Bits(static_cast<float>(Hn)));
  const UniformFlow flow = ManningFlow(Hn, MakeSection(run.B, run.m, run.Jf, run.n));
  EXPECT_EQ(Bits(state.u(2, run.NN)), Bits(static_cast<float>(flow.V)));
  EXPECT_EQ(Bits(state.q(2, run.NN)), Bits(static_cast<float>(flow.Qn)));
  EXPECT_GT(state.q(2, run.NN), run.Qo);
}

}  // namespace
}  // namespace floodwave
