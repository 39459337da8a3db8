// The interior update by passes against the node-by-node update, on every
// kernel this CPU can run: the same result and the same bits in every slot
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
#include "hydraulics/interior_passes.h"
#include "hydraulics/scheme.h"
#include "hydraulics/time_step.h"
#include "power/kernel_choice.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

constexpr float kUnset = -12345.0f;  // marks a slot the update must leave

std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels;
  for (const Kernel k : {Kernel::kScalar, Kernel::kAvx2}) {
    if (KernelAvailable(k)) kernels.push_back(k);
  }
  return kernels;
}

// Both updates from the same state; every slot must agree bit for bit.
// Returns the node-by-node result.
RunCheck ExpectSameAsNodeByNode(const Scheme& s, const FlowState& from,
                                Kernel kernel) {
  FlowState reference = from;
  FlowState passes = from;
  const RunCheck expected = UpdateInteriorNodesNodeByNode(s, reference);
  EXPECT_EQ(UpdateInteriorNodesByPasses(s, passes, kernel), expected)
      << KernelName(kernel) << " NN " << s.NN;
  for (std::size_t j = 0; j < reference.H.size(); ++j) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.H[j]),
              std::bit_cast<std::uint32_t>(reference.H[j]))
        << KernelName(kernel) << " H slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.U[j]),
              std::bit_cast<std::uint32_t>(reference.U[j]))
        << KernelName(kernel) << " U slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.Q[j]),
              std::bit_cast<std::uint32_t>(reference.Q[j]))
        << KernelName(kernel) << " Q slot " << j << " NN " << s.NN;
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
  const Scheme s = MakeScheme(run);
  float T = 0;
  for (int step = 0; step < steps; ++step) {
    T = static_cast<float>(static_cast<double>(T) + run.DT);
    if (TakeTimeStep(run, s, T, state, Kernel::kScalar) != RunCheck::kPassed) break;
  }
  // the new level marked again, so that a stray store shows
  for (int i = 1; i <= kNodeCapacity; ++i) {
    state.h(FlowState::kNew, i) = kUnset;
    state.u(FlowState::kNew, i) = kUnset;
    state.q(FlowState::kNew, i) = kUnset;
  }
  return state;
}

TEST(InteriorPasses, AgreeWithTheNodeByNodeUpdateAtEveryNodeCount) {
  // 2 and 3 nodes, each remainder of the lanes, and the full channel
  for (std::int32_t NN = 2; NN <= kNodeCapacity; ++NN) {
    const RunData run = WaveChannel(NN);
    const FlowState state = WaveState(run, 400);
    for (const Kernel kernel : Kernels()) {
      EXPECT_EQ(ExpectSameAsNodeByNode(MakeScheme(run), state, kernel),
                RunCheck::kPassed);
    }
  }
}

TEST(InteriorPasses, AgreeOnRandomStates) {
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
    for (const Kernel kernel : Kernels()) {
      const RunCheck check = ExpectSameAsNodeByNode(MakeScheme(run), state, kernel);
      ++outcomes[static_cast<int>(check)];
    }
    if (HasFailure()) return;
  }
  // every outcome met many times
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kPassed)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kDepth)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kCourant)], 100);
}

TEST(InteriorPasses, AStopAtEachNodeStoresWhatTheNodeByNodeUpdateStores) {
  // A depth stop (a strongly diverging flow) and a Courant stop (a fast
  // node) at every interior node in turn, and a node failing both: the
  // depth check comes first.
  const RunData run = WaveChannel(kNodeCapacity);
  const Scheme s = MakeScheme(run);
  const FlowState wave = WaveState(run, 400);
  for (int at = 2; at < run.NN; ++at) {
    FlowState depth = wave;
    depth.u(FlowState::kCurrent, at + 1) = 1e6f;  // Hn < 0 at node `at`
    FlowState courant = wave;
    courant.u(FlowState::kCurrent, at) = 200.0f;
    FlowState both = courant;
    both.u(FlowState::kCurrent, at + 1) = 1e6f;
    for (const Kernel kernel : Kernels()) {
      EXPECT_EQ(ExpectSameAsNodeByNode(s, depth, kernel), RunCheck::kDepth);
      EXPECT_EQ(ExpectSameAsNodeByNode(s, courant, kernel), RunCheck::kCourant);
      EXPECT_EQ(ExpectSameAsNodeByNode(s, both, kernel), RunCheck::kDepth);
    }
  }
}

TEST(InteriorPasses, TheKernelsTakeTheSameStepsThroughAWholeFlood) {
  // Step by step through the rising and falling wave, the full time step
  // on each kernel: every array the same after every step.
  const RunData run = WaveChannel(kNodeCapacity);
  const Scheme s = MakeScheme(run);
  FlowState plain;
  SetInitialState(run, plain);
  FlowState fast = plain;
  if (!KernelAvailable(Kernel::kAvx2)) GTEST_SKIP() << "no AVX2 kernel here";
  float T = 0;
  for (int step = 0; step < 20000; ++step) {  // 5000 s
    T = static_cast<float>(static_cast<double>(T) + run.DT);
    const RunCheck a = TakeTimeStep(run, s, T, plain, Kernel::kScalar);
    const RunCheck b = TakeTimeStep(run, s, T, fast, Kernel::kAvx2);
    ASSERT_EQ(a, b) << step;
    ASSERT_EQ(a, RunCheck::kPassed) << step;
    ASSERT_EQ(0, std::memcmp(&plain, &fast, sizeof plain)) << "step " << step;
  }
}

}  // namespace
}  // namespace floodwave
