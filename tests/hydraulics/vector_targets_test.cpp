// The vector kernel on every Highway target this CPU runs, against the
// plain reference: the interior update bit for bit in every slot on wave
// states, random states with special values and every node count, a stop
// at each node, and whole time steps through a flood; the array power
// against PowF. A target that drifts by one bit in one lane fails here.
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/boundary_nodes.h"
#include "hydraulics/inflow_hydrograph.h"
#include "hydraulics/initial_state.h"
#include "hydraulics/interior_nodes.h"
#include "hydraulics/interior_passes_hwy.h"
#include "hydraulics/new_level.h"
#include "hydraulics/scheme.h"
#include "hydraulics/time_step.h"
#include "power/power.h"
#include "power/power_vector_hwy.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

// Each new-level slot starts with this value, and the slots are compared bit for bit, so a slot
// that both updates leave alone still matches while a stray write by only one of them shows.
constexpr float kUnset = -12345.0f;  // marks a slot the update must leave

std::string Name(std::int64_t target) { return hwy::TargetName(target); }

// SupportedTargets is Highway's bitmask of the targets this CPU and build can run; a kernel counts
// as runnable when its target bit is set in it.
bool Runs(std::int64_t target) { return (hwy::SupportedTargets() & target) != 0; }

// Keeps the runnable kernels in the order InteriorVectorKernels gives them; the list can be empty,
// which the next test reports.
std::vector<InteriorVectorKernel> Kernels() {
  std::vector<InteriorVectorKernel> kernels;
  for (const InteriorVectorKernel& k : InteriorVectorKernels()) {
    if (Runs(k.target)) kernels.push_back(k);
  }
  return kernels;
}

TEST(VectorTargets, TheBuildHoldsTheTargetsOfItsArchitecture) {
  std::vector<std::string> names;
  for (const InteriorVectorKernel& k : InteriorVectorKernels()) names.push_back(Name(k.target));
  // The power targets must line up index by index with the interior kernels, with the same target
  // at each position.
  ASSERT_EQ(PowerVectorTargets().size(), names.size());
  for (std::size_t j = 0; j < names.size(); ++j) {
    EXPECT_EQ(Name(PowerVectorTargets()[j].target), names[j]);
  }
#if defined(__x86_64__)
  EXPECT_EQ(names, (std::vector<std::string>{"AVX3", "AVX2", "SSE4", "SSSE3"}));
#elif defined(__aarch64__)
  EXPECT_EQ(names, (std::vector<std::string>{"NEON"}));
#endif
  EXPECT_FALSE(Kernels().empty()) << "no vector target runs on this CPU";
}

// Runs the node-by-node reference and one target on two copies of the same state, then compares
// the outcome and every slot of H, U and Q bitwise, both levels and the slots past NN included. It
// returns the reference outcome so callers can also check which stop happened.
RunCheck ExpectSameAsNodeByNode(const Scheme& s, const FlowState& from,
                                const InteriorVectorKernel& kernel) {
  FlowState reference = from;
  FlowState vector = from;
  const RunCheck expected = UpdateInteriorNodesNodeByNode(s, reference);
  EXPECT_EQ(UpdateInteriorNodesOnTarget(s, vector, kernel), expected)
      << Name(kernel.target) << " NN " << s.NN;
  for (std::size_t j = 0; j < reference.H.size(); ++j) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(vector.H[j]),
              std::bit_cast<std::uint32_t>(reference.H[j]))
        << Name(kernel.target) << " H slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(vector.U[j]),
              std::bit_cast<std::uint32_t>(reference.U[j]))
        << Name(kernel.target) << " U slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(vector.Q[j]),
              std::bit_cast<std::uint32_t>(reference.Q[j]))
        << Name(kernel.target) << " Q slot " << j << " NN " << s.NN;
    // HasFailure also sees failures from earlier calls in the same test, so after any failure the
    // comparison stops at the first slot instead of flooding the log.
    if (::testing::Test::HasFailure()) break;
  }
  return expected;
}

// The published example rescaled to NN nodes: NN - 1 divisions of LT, with DX taken in double and
// rounded once to float. The uniform flow is derived again for the new DX.
RunData WaveChannel(std::int32_t NN) {
  RunData run = testing::PublishedWorkedExample();
  run.NDIV = NN - 1;
  run.NN = NN;
  run.DX = static_cast<float>(static_cast<double>(run.LT) / run.NDIV);
  run.DT = 0.25f;
  testing::DeriveUniformFlow(run);
  return run;
}

// The scalar kernel advances the state by `steps` steps so the current level holds a wave,
// stopping early at the first failed check. The new level is then reset to kUnset, so only the
// tested update's writes appear in it.
FlowState WaveState(const RunData& run, int steps) {
  FlowState state;
  state.H.fill(kUnset);
  state.U.fill(kUnset);
  state.Q.fill(kUnset);
  SetInitialState(run, state);
  const Scheme s = MakeScheme(run);
  float T = 0;
  for (int step = 0; step < steps; ++step) {
    // The time is summed in double and rounded to float each step, the same way as in the flood
    // test below.
    T = static_cast<float>(static_cast<double>(T) + run.DT);
    if (TakeTimeStep(run, s, T, state, Kernel::kScalar) != RunCheck::kPassed) break;
  }
  for (int i = 1; i <= kNodeCapacity; ++i) {
    state.h(FlowState::kNew, i) = kUnset;
    state.u(FlowState::kNew, i) = kUnset;
    state.q(FlowState::kNew, i) = kUnset;
  }
  return state;
}

TEST(VectorTargets, AgreeWithTheNodeByNodeUpdateAtEveryNodeCount) {
  // Every node count from 2, which has no interior, up to the capacity, so every remainder of a
  // vector block is covered.
  for (std::int32_t NN = 2; NN <= kNodeCapacity; ++NN) {
    const RunData run = WaveChannel(NN);
    const FlowState state = WaveState(run, 400);
    for (const InteriorVectorKernel& kernel : Kernels()) {
      EXPECT_EQ(ExpectSameAsNodeByNode(MakeScheme(run), state, kernel),
                RunCheck::kPassed);
    }
  }
}

TEST(VectorTargets, AgreeOnRandomStates) {
  // A fixed seed makes any failing trial reproducible.
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> depth(0.05f, 8.0f);
  std::uniform_real_distribution<float> velocity(-3.0f, 6.0f);
  std::uniform_int_distribution<std::int32_t> nodes(2, kNodeCapacity);
  const float specials[] = {0.0f, -0.0f, -1.0f, 1e-30f, 1e30f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min()};
  std::uniform_int_distribution<int> special(0, std::size(specials) - 1);
  // Tallied by the integer value of each outcome, so the end can require that each of the three
  // outcomes occurred more than 100 times.
  int outcomes[3] = {0, 0, 0};
  for (int trial = 0; trial < 3000; ++trial) {
    RunData run = WaveChannel(nodes(rng));
    const float steps[] = {0.01f, 0.25f, 4.0f};
    // DT cycles through 0.01, 0.25 and 4 with the trial number; the large step makes Courant stops
    // likely.
    run.DT = steps[trial % 3];
    FlowState state = WaveState(run, 0);
    for (int i = 1; i <= run.NN; ++i) {
      state.h(FlowState::kCurrent, i) = depth(rng);
      state.u(FlowState::kCurrent, i) = velocity(rng);
    }
    // One trial in four plants a special value in one node: trials with trial % 8 == 1 put it in a
    // depth, those with trial % 8 == 5 in a velocity.
    if (trial % 4 == 1) {
      std::uniform_int_distribution<int> node(1, run.NN);
      float& slot = trial % 8 == 1 ? state.h(FlowState::kCurrent, node(rng))
                                   : state.u(FlowState::kCurrent, node(rng));
      slot = specials[special(rng)];
    }
    for (const InteriorVectorKernel& kernel : Kernels()) {
      ++outcomes[static_cast<int>(ExpectSameAsNodeByNode(MakeScheme(run), state, kernel))];
    }
    // Stops at the first failing trial rather than repeating the report thousands of times.
    if (HasFailure()) return;
  }
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kPassed)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kDepth)], 100);
  EXPECT_GT(outcomes[static_cast<int>(RunCheck::kCourant)], 100);
}

TEST(VectorTargets, AStopAtEachNodeStoresWhatTheNodeByNodeUpdateStores) {
  const RunData run = WaveChannel(kNodeCapacity);
  const Scheme s = MakeScheme(run);
  const FlowState wave = WaveState(run, 400);
  // Each interior node in turn is made the stopping node.
  for (int at = 2; at < run.NN; ++at) {
    FlowState depth = wave;
    // A huge velocity at the next node makes dU hugely negative, driving this node's new depth far
    // below zero.
    depth.u(FlowState::kCurrent, at + 1) = 1e6f;
    FlowState courant = wave;
    courant.u(FlowState::kCurrent, at) = 200.0f;
    // Both faults sit at the same node. There the depth is checked before the velocity and the
    // Courant test, so the expected stop is the depth stop.
    FlowState both = courant;
    both.u(FlowState::kCurrent, at + 1) = 1e6f;
    for (const InteriorVectorKernel& kernel : Kernels()) {
      EXPECT_EQ(ExpectSameAsNodeByNode(s, depth, kernel), RunCheck::kDepth);
      EXPECT_EQ(ExpectSameAsNodeByNode(s, courant, kernel), RunCheck::kCourant);
      EXPECT_EQ(ExpectSameAsNodeByNode(s, both, kernel), RunCheck::kDepth);
    }
  }
}

// The whole step of time_step.cpp with the interior and the level copy on
// one target.
RunCheck StepOnTarget(const RunData& run, const Scheme& s, float T,
                      FlowState& state, const InteriorVectorKernel& kernel) {
  // The upstream node takes the hydrograph inflow at T. A failed interior check returns before the
  // downstream node and the level copy, as in the scalar step.
  UpdateUpstreamNode(s, InflowHydrograph(run.TPEAK, run.QMAX, run.TDECAY, T, run.Qo),
                     state);
  const RunCheck check = UpdateInteriorNodesOnTarget(s, state, kernel);
  if (check != RunCheck::kPassed) return check;
  UpdateDownstreamNode(s, state);
  kernel.make_new_level_current(s.NN, state);
  return RunCheck::kPassed;
}

TEST(VectorTargets, TakeTheSameStepsThroughAWholeFlood) {
  for (const std::int32_t NN : {kNodeCapacity, 38}) {  // 38: a partial last block
    const RunData run = WaveChannel(NN);
    const Scheme s = MakeScheme(run);
    for (const InteriorVectorKernel& kernel : Kernels()) {
      FlowState plain;
      SetInitialState(run, plain);
      FlowState fast = plain;
      float T = 0;
      for (int step = 0; step < 20000; ++step) {  // 5000 s
        T = static_cast<float>(static_cast<double>(T) + run.DT);
        const RunCheck a = TakeTimeStep(run, s, T, plain, Kernel::kScalar);
        const RunCheck b = StepOnTarget(run, s, T, fast, kernel);
        ASSERT_EQ(a, b) << Name(kernel.target) << " step " << step;
        ASSERT_EQ(a, RunCheck::kPassed) << step;
        // The whole FlowState is compared byte for byte, both levels and every unused slot, after
        // every one of the 20000 steps.
        ASSERT_EQ(0, std::memcmp(&plain, &fast, sizeof plain))
            << Name(kernel.target) << " NN " << NN << " step " << step;
      }
    }
  }
}

// ---- the array power ----

void ExpectPowF(const std::vector<float>& x, float y) {
  for (const PowerVectorTarget& target : PowerVectorTargets()) {
    if (!Runs(target.target)) continue;
    // The output is prefilled with -7 so that a lane the target never writes cannot match PowF by
    // chance.
    std::vector<float> p(x.size(), -7.0f);
    target.pow_each(x.data(), p.data(), static_cast<int>(x.size()), y);
    for (std::size_t j = 0; j < x.size(); ++j) {
      const float expected = PowF(x[j], y);
      // True only for NaN. A NaN result need only be NaN on the target too, since its sign and
      // payload bits may differ.
      if (expected != expected) {
        EXPECT_NE(p[j], p[j]) << Name(target.target) << " " << x[j];
      } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p[j]), std::bit_cast<std::uint32_t>(expected))
            << Name(target.target) << " " << std::hexfloat << x[j] << " ^ " << y;
      }
    }
  }
}

// The same bit pattern that section_test expects of kTwoThirds.
constexpr float kTwoThirds = std::bit_cast<float>(0x3F2AAAABu);

TEST(VectorTargets, PowerSpecialOperandsGoToPowF) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Zeros of both signs, ±1, a negative base, the infinities, NaN, the smallest and the largest
  // denormal, the smallest normal, the largest float, exact cubes, and the worked channel's
  // hydraulic radius.
  const std::vector<float> x = {
      0.0f, -0.0f, 1.0f, -1.0f, -8.0f, kInf, -kInf,
      std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::denorm_min(), 0x1.fffffcp-127f,
      std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
      8.0f, 27.0f, 0.125f, 1.478019f};
  for (const float y : {kTwoThirds, kFourThirds, 0.5f, 2.0f, -kFourThirds}) {
    ExpectPowF(x, y);
  }
}

TEST(VectorTargets, PowerOnRandomOperandsPartialBlocksAndASpreadOfEveryFloat) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint32_t> any(0, 0xffffffffu);
  std::uniform_real_distribution<float> radius(0.01f, 20.0f);
  // Counts from 0 to 19 cover the empty input and partial blocks of every lane width. Random radii
  // come first, then random bit patterns that include negatives, NaNs and infinities.
  for (int count = 0; count <= 19; ++count) {
    std::vector<float> x(static_cast<std::size_t>(count));
    for (float& v : x) v = radius(rng);
    ExpectPowF(x, kFourThirds);
    for (float& v : x) v = std::bit_cast<float>(any(rng));
    ExpectPowF(x, kTwoThirds);
  }
  // every 1009th positive float, in blocks
  std::vector<float> x;
  // A 64-bit counter steps by 1009 from the smallest denormal up to just below infinity's bits,
  // giving about two million operands across every exponent.
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 1009) {
    x.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  ExpectPowF(x, kTwoThirds);
  ExpectPowF(x, kFourThirds);
}

}  // namespace
}  // namespace floodwave
