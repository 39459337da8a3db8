// The interior update by passes against the node-by-node update, on every
// kernel of the table this CPU can run: the same result and the same bits in every slot
// of the three arrays, on wave states, on every node count (the last block
// of lanes partly past NN), and with a failing check at each place.
#include <bit>
#include <cstring>
#include <iterator>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/initial_state.h"
#include "hydraulics/interior_nodes.h"
#include "hydraulics/kernel_table.h"
#include "hydraulics/node_by_node_update.h"
#include "hydraulics/scheme.h"
#include "hydraulics/time_step.h"
#include "support/each_kernel.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

constexpr float kUnset = -12345.0f;  // marks a slot the update must leave

// Both updates from the same state, the passes on the scheme's kernel;
// every slot must agree bit for bit. Returns the node-by-node result.
RunCheck ExpectSameAsNodeByNode(const Scheme& s, const FlowState& from) {
  const char* kernel = s.kernel->name;
  FlowState reference = from;
  FlowState passes = from;
  const RunCheck expected = UpdateInteriorNodesNodeByNode(s, reference);
  EXPECT_EQ(UpdateInteriorNodes(s, passes), expected)
      << kernel << " NN " << s.NN;
  for (std::size_t j = 0; j < reference.H.size(); ++j) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.H[j]),
              std::bit_cast<std::uint32_t>(reference.H[j]))
        << kernel << " H slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.U[j]),
              std::bit_cast<std::uint32_t>(reference.U[j]))
        << kernel << " U slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.Q[j]),
              std::bit_cast<std::uint32_t>(reference.Q[j]))
        << kernel << " Q slot " << j << " NN " << s.NN;
    if (::testing::Test::HasFailure()) break;
  }
  return expected;
}

// The wave channel of the benchmarks, some way into the flood: every node
// differs from its neighbours.
RunData WaveChannel(std::int32_t NN) {
  RunData run = testing::PublishedWorkedExample();
  run.NDIV = NN - 1;
  run.NN = NN;
  run.DX = static_cast<float>(static_cast<double>(run.LT) / run.NDIV);
  run.DT = 0.25f;
  testing::DeriveUniformFlow(run);
  return run;
}

FlowState WaveState(const RunData& run, int steps) {
  FlowState state;
  state.H.fill(kUnset);
  state.U.fill(kUnset);
  state.Q.fill(kUnset);
  SetInitialState(run, state);
  const Scheme s = MakeScheme(run, PlainKernel());
  float T = 0;
  for (int step = 0; step < steps; ++step) {
    T = static_cast<float>(static_cast<double>(T) + run.DT);
    if (TakeTimeStep(s, T, state) != RunCheck::kPassed) break;
  }
  // the new level marked again, so that a stray store shows
  for (int i = 1; i <= kNodeCapacity; ++i) {
    state.h(FlowState::kNew, i) = kUnset;
    state.u(FlowState::kNew, i) = kUnset;
    state.q(FlowState::kNew, i) = kUnset;
  }
  return state;
}

class InteriorPasses : public ::testing::TestWithParam<const KernelTable*> {
 protected:
  Scheme Of(const RunData& run) const { return MakeScheme(run, *GetParam()); }
};
FLOODWAVE_ON_EACH_KERNEL(InteriorPasses);

TEST_P(InteriorPasses, AgreeWithTheNodeByNodeUpdateAtEveryNodeCount) {
  // 2 and 3 nodes, each remainder of the lanes, and the full channel
  for (std::int32_t NN = 2; NN <= kNodeCapacity; ++NN) {
    const RunData run = WaveChannel(NN);
    const FlowState state = WaveState(run, 400);
    EXPECT_EQ(ExpectSameAsNodeByNode(Of(run), state), RunCheck::kPassed);
  }
}

TEST_P(InteriorPasses, AgreeOnRandomStates) {
  // Depths and velocities far from any uniform flow, some of them not
  // physical: the formulas, the power's slow cases and the checks all get
  // exercised.
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> depth(0.05f, 8.0f);
  std::uniform_real_distribution<float> velocity(-3.0f, 6.0f);
  std::uniform_int_distribution<std::int32_t> nodes(2, kNodeCapacity);
  const float specials[] = {0.0f, -0.0f, -1.0f, 1e-30f, 1e30f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min()};
  std::uniform_int_distribution<int> special(0, std::size(specials) - 1);
  int outcomes[3] = {0, 0, 0};
  for (int trial = 0; trial < 3000; ++trial) {
    RunData run = WaveChannel(nodes(rng));
    const float steps[] = {0.01f, 0.25f, 4.0f};  // few to many Courant stops
    run.DT = steps[trial % 3];
    FlowState state = WaveState(run, 0);
    for (int i = 1; i <= run.NN; ++i) {
      state.h(FlowState::kCurrent, i) = depth(rng);
      state.u(FlowState::kCurrent, i) = velocity(rng);
    }
    if (trial % 4 == 1) {  // a special value somewhere
      std::uniform_int_distribution<int> node(1, run.NN);
      float& slot = trial % 8 == 1 ? state.h(FlowState::kCurrent, node(rng))
                                   : state.u(FlowState::kCurrent, node(rng));
      slot = specials[special(rng)];
    }
    ++outcomes[static_cast<int>(ExpectSameAsNodeByNode(Of(run), state))];
    if (HasFailure()) return;
  }
  // every outcome met many times
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kPassed)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kDepth)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kCourant)], 100);
}

TEST_P(InteriorPasses, AStopAtEachNodeStoresWhatTheNodeByNodeUpdateStores) {
  // A depth stop (a strongly diverging flow) and a Courant stop (a fast
  // node) at every interior node in turn, and a node failing both: the
  // depth check comes first.
  const RunData run = WaveChannel(kNodeCapacity);
  const Scheme s = Of(run);
  const FlowState wave = WaveState(run, 400);
  for (int at = 2; at < run.NN; ++at) {
    FlowState depth = wave;
    depth.u(FlowState::kCurrent, at + 1) = 1e6f;  // Hn < 0 at node `at`
    FlowState courant = wave;
    courant.u(FlowState::kCurrent, at) = 200.0f;
    FlowState both = courant;
    both.u(FlowState::kCurrent, at + 1) = 1e6f;
    EXPECT_EQ(ExpectSameAsNodeByNode(s, depth), RunCheck::kDepth);
    EXPECT_EQ(ExpectSameAsNodeByNode(s, courant), RunCheck::kCourant);
    EXPECT_EQ(ExpectSameAsNodeByNode(s, both), RunCheck::kDepth);
  }
}

TEST_P(InteriorPasses, TakesTheSameStepsAsThePlainKernelThroughAWholeFlood) {
  // Step by step through the rising and falling wave, the full time step
  // on this kernel and on the plain one: every array the same after every
  // step.
  if (GetParam() == &PlainKernel()) GTEST_SKIP() << "the plain kernel is the reference";
  const RunData run = WaveChannel(kNodeCapacity);
  const Scheme reference = MakeScheme(run, PlainKernel());
  const Scheme s = Of(run);
  FlowState plain;
  SetInitialState(run, plain);
  FlowState fast = plain;
  float T = 0;
  for (int step = 0; step < 20000; ++step) {  // 5000 s
    T = static_cast<float>(static_cast<double>(T) + run.DT);
    const RunCheck a = TakeTimeStep(reference, T, plain);
    const RunCheck b = TakeTimeStep(s, T, fast);
    ASSERT_EQ(a, b) << step;
    ASSERT_EQ(a, RunCheck::kPassed) << step;
    ASSERT_EQ(0, std::memcmp(&plain, &fast, sizeof plain)) << "step " << step;
  }
}

}  // namespace
}  // namespace floodwave
