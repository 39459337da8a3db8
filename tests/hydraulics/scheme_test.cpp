// The interior update and its run checks on the worked channel: B = 10,
// m = 2, Jf = 0.001, n = 0.03, hn = 2, LT = 1000 divided into 100 steps, on
// every kernel; with the two ends where a whole level is checked.
#include "hydraulics/scheme.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/boundaries.h"
#include "hydraulics/kernels.h"
#include "hydraulics/marked_state.h"
#include "hydraulics/section.h"
#include "support/each_kernel.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using testing::Bits;
using testing::kUnset;
using testing::Uniform;
RunData WorkedChannel(float DT) { return testing::WorkedChannel(DT); }

class NodeUpdate : public ::testing::TestWithParam<const Kernel*> {
 protected:
  Scheme Of(const RunData& run) const { return MakeScheme(run, *GetParam()); }
};
FLOODWAVE_ON_EACH_KERNEL(NodeUpdate);

TEST_P(NodeUpdate, UniformFlowIsReproducedBitForBit) {
  const RunData run = WorkedChannel(0.43f);
  FlowState state = Uniform(run);
  UpdateUpstreamNode(Of(run), run.Qo, state);
  ASSERT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kPassed);
  UpdateDownstreamNode(Of(run), state);
  for (int i = 2; i <= run.NN; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bits(state.h(2, i)), Bits(run.hn));
    EXPECT_EQ(Bits(state.u(2, i)), Bits(run.Uo));
    EXPECT_EQ(Bits(state.q(2, i)), Bits(run.Qo));
  }
  // Upstream, the depth is exact and the discharge is the inflow; the
  // velocity comes from the unrounded area, not from Manning.
  EXPECT_EQ(Bits(state.h(2, 1)), Bits(run.hn));
  EXPECT_EQ(Bits(state.q(2, 1)), Bits(run.Qo));
  EXPECT_EQ(Bits(state.u(2, 1)), Bits(static_cast<float>(run.Qo / 28.0)));
  // Level 1 is only read.
  for (int i = 1; i <= run.NN; ++i) {
    EXPECT_EQ(Bits(state.h(1, i)), Bits(run.hn));
    EXPECT_EQ(Bits(state.u(1, i)), Bits(run.Uo));
  }
}

TEST_P(NodeUpdate, CourantFactorOfFourOnTheWorkedChannel) {
  // DTMAX = 1.7249789: the dialogue accepts all of these, but the check
  // wants 4*DT below DX / (c + |Un|).
  struct Case {
    float DT;
    RunCheck check;
  };
  for (const Case& c : {Case{0.43f, RunCheck::kPassed}, Case{0.44f, RunCheck::kCourant},
                        Case{1.0f, RunCheck::kCourant}, Case{1.7f, RunCheck::kCourant}}) {
    SCOPED_TRACE(c.DT);
    const RunData run = WorkedChannel(c.DT);
    FlowState state = Uniform(run);
    EXPECT_EQ(UpdateInteriorNodes(Of(run), state), c.check);
    if (c.check == RunCheck::kCourant) {
      // Stopped at node 2: its depth and velocity are stored, not its
      // discharge, and no later node is touched.
      EXPECT_EQ(Bits(state.h(2, 2)), Bits(run.hn));
      EXPECT_EQ(Bits(state.u(2, 2)), Bits(run.Uo));
      EXPECT_EQ(state.q(2, 2), kUnset);
      EXPECT_EQ(state.h(2, 3), kUnset);
      EXPECT_EQ(state.u(2, 3), kUnset);
    }
  }
}

// Three nodes, DT/DX = 1, still water of depth 1 except the velocity at
// node 3: continuity gives Hn = 1 + 0.5*(1*(0 - U3)) = 1 - U3/2 at node 2.
FlowState Diverging(float U3) {
  FlowState state;
  state.H.fill(kUnset);
  state.U.fill(kUnset);
  state.Q.fill(kUnset);
  for (int i = 1; i <= 3; ++i) {
    state.h(1, i) = 1;
    state.u(1, i) = 0;
  }
  state.u(1, 3) = U3;
  return state;
}

RunData ThreeNodes() {
  RunData run = WorkedChannel(1);
  run.NN = 3;
  run.DX = 1;
  return run;
}

TEST_P(NodeUpdate, DepthCheck) {
  struct Case {
    float U3;
    float Hn;
    RunCheck check;
  };
  for (const Case& c : {Case{4, -1, RunCheck::kDepth}, Case{2, 0, RunCheck::kDepth},  // exactly zero stops
                        Case{2.5f, -0.25f, RunCheck::kDepth}, Case{1.5f, 0.25f, RunCheck::kCourant}}) {
    SCOPED_TRACE(c.U3);
    FlowState state = Diverging(c.U3);
    EXPECT_EQ(UpdateInteriorNodes(Of(ThreeNodes()), state), c.check);
    EXPECT_EQ(Bits(state.h(2, 2)), Bits(c.Hn));  // stored before the check
    if (c.check == RunCheck::kDepth) {
      EXPECT_EQ(state.u(2, 2), kUnset);
    }
    EXPECT_EQ(state.q(2, 2), kUnset);
  }
}

TEST_P(NodeUpdate, DepthStopAtALaterNodeKeepsTheEarlierOnes) {
  RunData run = ThreeNodes();
  run.NN = 4;
  run.DT = 0.01f;
  FlowState state = Diverging(0);
  state.h(1, 4) = 1;
  state.u(1, 4) = 400;  // node 3: Hn = 1 + 0.005*(0 - 400) = -1
  EXPECT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kDepth);
  EXPECT_NE(state.q(2, 2), kUnset);
  EXPECT_LT(state.h(2, 3), 0.0f);
  EXPECT_EQ(state.u(2, 3), kUnset);
}

TEST_P(NodeUpdate, TwoNodesHaveNoInteriorAndNoCheck) {
  RunData run = WorkedChannel(1000);  // a step no check would let through
  run.NN = 2;
  FlowState state = Uniform(run);
  EXPECT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kPassed);
  for (int i = 1; i <= kNodeCapacity; ++i) EXPECT_EQ(state.h(2, i), kUnset);
  // The ends update each other.
  UpdateUpstreamNode(Of(run), run.Qo, state);
  UpdateDownstreamNode(Of(run), state);
  EXPECT_EQ(Bits(state.h(2, 1)), Bits(run.hn));
  EXPECT_EQ(Bits(state.h(2, 2)), Bits(run.hn));
  EXPECT_EQ(Bits(state.u(2, 2)), Bits(run.Uo));
  EXPECT_EQ(Bits(state.q(2, 2)), Bits(run.Qo));
  EXPECT_EQ(state.h(2, 3), kUnset);
}

TEST_P(NodeUpdate, FewerThanTwoNodesTouchNothing) {
  for (int NN : {1, 0, -1}) {
    RunData run = WorkedChannel(0.1f);
    run.NN = NN;
    FlowState state = Uniform(WorkedChannel(0.1f));
    UpdateUpstreamNode(Of(run), run.Qo, state);
    EXPECT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kPassed);
    UpdateDownstreamNode(Of(run), state);
    for (int i = 1; i <= kNodeCapacity; ++i) EXPECT_EQ(state.h(2, i), kUnset);
  }
}

TEST_P(NodeUpdate, NotANumberFailsTheCheckItReaches) {
  // A not-a-number depth next to node 2 makes its new depth not a number:
  // the depth check stops the run there, the node keeping that depth.
  RunData run = WorkedChannel(1.7f);  // would fail the Courant check
  FlowState state = Uniform(run);
  state.h(1, 1) = kNaN;
  EXPECT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kDepth);
  EXPECT_TRUE(std::isnan(state.h(2, 2)));
  EXPECT_EQ(state.q(2, 2), kUnset);

  // A strongly negative explicit velocity: 4*K + F < 0 leaves no real
  // velocity, and the Courant check, which cannot hold for it, stops the
  // run at the first interior node.
  run = WorkedChannel(1);
  state = Uniform(run);
  for (int i = 1; i <= run.NN; ++i) state.u(1, i) = -60;
  EXPECT_EQ(UpdateInteriorNodes(Of(run), state), RunCheck::kCourant);
  EXPECT_EQ(Bits(state.h(2, 2)), Bits(run.hn));
  EXPECT_TRUE(std::isnan(state.u(2, 2)));
  EXPECT_EQ(state.q(2, 2), kUnset);
}

}  // namespace
}  // namespace floodwave
