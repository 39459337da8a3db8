// The kernels: the list and the choice among its entries (what
// FLOODWAVE_KERNEL does, in the manual page's words), what every entry must
// hold for the time step to call it, and every kernel this CPU runs against
// the node-by-node reading of the formulas: the same result and the same
// bits in every slot of the three arrays, on wave states, on every node
// count (the last block of lanes partly past NN), and with a failing check
// at each place.
#include "hydraulics/kernels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if FLOODWAVE_HIGHWAY && defined(__x86_64__)
#include <dlfcn.h>
#include <hwy/detect_targets.h>
#endif

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/boundaries.h"
#include "hydraulics/march_in_time.h"
#include "hydraulics/node_by_node_update.h"
#include "hydraulics/scheme.h"
#include "support/each_kernel.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

// The machine's own pick: the last kernel of the list this CPU runs.
const Kernel& MachinePick() { return *AvailableKernels().back(); }

TEST(Kernels, ThePlainKernelComesFirstAndRunsEverywhere) {
  ASSERT_FALSE(CompiledKernels().empty());
  EXPECT_EQ(&CompiledKernels().front(), &PlainKernel());
  EXPECT_STREQ(PlainKernel().name, "scalar");
  EXPECT_TRUE(PlainKernel().available());
  EXPECT_EQ(PlainKernel().lanes, 1);
  EXPECT_EQ(AvailableKernels().front(), &PlainKernel());
}

TEST(Kernels, EveryEntryIsComplete) {
  std::set<std::string> names;
  for (const Kernel& k : CompiledKernels()) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.name, nullptr);
    EXPECT_TRUE(names.insert(k.name).second) << "two kernels of one name";
    EXPECT_NE(k.available, nullptr);
    EXPECT_GE(k.lanes, 1);
    EXPECT_LE(k.lanes, InteriorScratch::kLanesMax);
    EXPECT_NE(k.take_current_level, nullptr);
    EXPECT_NE(k.run_passes, nullptr);
    EXPECT_NE(k.any_check_fails, nullptr);
    EXPECT_NE(k.store_new_level, nullptr);
    EXPECT_NE(k.make_new_level_current, nullptr);
    EXPECT_NE(k.pow_each, nullptr);
  }
}

// The vector targets of the one Highway source, slowest first, by the
// names Highway gives them; none in a build without Highway.
TEST(Kernels, TheVectorTargetsOfTheArchitectureAreListed) {
  std::vector<std::string> names;
  for (const Kernel& k : CompiledKernels()) names.emplace_back(k.name);
#if !FLOODWAVE_HIGHWAY
  EXPECT_EQ(names, (std::vector<std::string>{"scalar"}));
#elif defined(__x86_64__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "ssse3", "sse4", "avx2", "avx3"}));
#elif defined(__aarch64__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "neon"}));
#endif
  // each takes as many nodes as its vectors hold doubles
  for (const Kernel& k : CompiledKernels()) {
    const std::string name = k.name;
    const int lanes = name == "avx3" ? 8 : name == "avx2" ? 4 : name == "scalar" ? 1 : 2;
    EXPECT_EQ(k.lanes, lanes) << name;
  }
}

#if FLOODWAVE_HIGHWAY && defined(__x86_64__)
// The program asks the CPU itself which targets it runs (vector_kernels.cpp
// says why); where Highway's shared library is installed, its own answer
// (hwy::SupportedTargets) must name the same ones.
TEST(Kernels, TheCpuRunsTheTargetsHighwaysLibraryFinds) {
  void* library = dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) GTEST_SKIP() << "no shared library of Highway's here";
  // std::int64_t hwy::SupportedTargets()
  const auto supported = reinterpret_cast<std::int64_t (*)()>(dlsym(library, "_ZN3hwy16SupportedTargetsEv"));
  ASSERT_NE(supported, nullptr);
  const std::int64_t targets = supported();
  const std::map<std::string, std::int64_t> bits = {{"ssse3", HWY_SSSE3},
                                                    {"sse4", HWY_SSE4},
                                                    {"avx2", HWY_AVX2},
                                                    {"avx3", HWY_AVX3}};
  for (const Kernel& k : CompiledKernels()) {
    if (&k == &PlainKernel()) continue;
    EXPECT_EQ(k.available(), (targets & bits.at(k.name)) != 0) << k.name;
  }
}
#endif

TEST(ChooseKernel, UnsetTakesTheFastestKernelTheCpuRuns) {
  const Kernel& pick = ChooseKernel(nullptr);
  EXPECT_TRUE(pick.available());
  EXPECT_EQ(&pick, &MachinePick());
#if defined(__x86_64__) && FLOODWAVE_HIGHWAY
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw")) {
    EXPECT_STREQ(pick.name, "avx3");
  } else if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    EXPECT_STREQ(pick.name, "avx2");
  }
#endif
}

TEST(ChooseKernel, ANameTheCpuRunsForcesThatKernel) {
  EXPECT_EQ(&ChooseKernel("scalar"), &PlainKernel());
  for (const Kernel* k : AvailableKernels()) {
    EXPECT_EQ(&ChooseKernel(k->name), k) << k->name;
  }
}

TEST(ChooseKernel, AnyOtherValueLeavesTheMachinesPick) {
  for (const char* value : {"", "SCALAR", "Scalar", "scalar ", " scalar", "scalar\n", "avx", "avx2x", "AVX2",
                            "plain", "neon", "avx512", "0", "1"}) {
    EXPECT_EQ(&ChooseKernel(value), &MachinePick()) << '"' << value << '"';
  }
}

TEST(ChooseKernel, AKernelTheCpuCannotRunLeavesTheMachinesPick) {
  int unavailable = 0;
  for (const Kernel& k : CompiledKernels()) {
    if (k.available()) continue;
    ++unavailable;
    EXPECT_EQ(&ChooseKernel(k.name), &MachinePick()) << k.name;
  }
  if (unavailable == 0) GTEST_SKIP() << "this CPU runs every kernel of the list";
}

// ---------------------------------------------------------------- every kernel

constexpr float kUnset = -12345.0f;  // marks a slot the update must leave

// Both updates from the same state, the passes on the scheme's kernel;
// every slot must agree bit for bit. Returns the node-by-node result.
RunCheck ExpectSameAsNodeByNode(const Scheme& s, const FlowState& from) {
  const char* kernel = s.kernel->name;
  FlowState reference = from;
  FlowState passes = from;
  const RunCheck expected = UpdateInteriorNodesNodeByNode(s, reference);
  EXPECT_EQ(UpdateInteriorNodes(s, passes), expected) << kernel << " NN " << s.NN;
  for (std::size_t j = 0; j < reference.H.size(); ++j) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.H[j]), std::bit_cast<std::uint32_t>(reference.H[j]))
        << kernel << " H slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.U[j]), std::bit_cast<std::uint32_t>(reference.U[j]))
        << kernel << " U slot " << j << " NN " << s.NN;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.Q[j]), std::bit_cast<std::uint32_t>(reference.Q[j]))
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

class InteriorPasses : public ::testing::TestWithParam<const Kernel*> {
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
  const float specials[] = {0.0f,
                            -0.0f,
                            -1.0f,
                            1e-30f,
                            1e30f,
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
      float& slot =
          trial % 8 == 1 ? state.h(FlowState::kCurrent, node(rng)) : state.u(FlowState::kCurrent, node(rng));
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

TEST_P(InteriorPasses, AValueThatIsNotANumberFailsTheCheckWhereItAppears) {
  // A velocity that is not a number reaches the new depths of the nodes
  // beside it: the depth check stops the run at the first of them.
  const RunData run = WaveChannel(kNodeCapacity);
  const FlowState wave = WaveState(run, 400);
  for (int at = 2; at < run.NN; ++at) {
    FlowState state = wave;
    state.u(FlowState::kCurrent, at + 1) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ExpectSameAsNodeByNode(Of(run), state), RunCheck::kDepth) << "node " << at;
  }
  // A fast reversed flow on a long reach: the depth stays, the Courant
  // limit would hold, but the friction term leaves no real velocity (the
  // root of a negative number): the Courant check cannot hold and stops it.
  const RunData reach = WaveChannel(3);
  FlowState reversed = WaveState(reach, 0);
  for (int i = 1; i <= 3; ++i) {
    reversed.h(FlowState::kCurrent, i) = 6.0f;
    reversed.u(FlowState::kCurrent, i) = -1000.0f;
  }
  EXPECT_EQ(ExpectSameAsNodeByNode(Of(reach), reversed), RunCheck::kCourant);
  FlowState after = reversed;
  UpdateInteriorNodes(Of(reach), after);
  EXPECT_TRUE(std::isnan(after.u(FlowState::kNew, 2))) << "the velocity the check stopped at";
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
