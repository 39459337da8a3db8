// A run stepped one level at a time gives the program's own levels (those
// MarchInTime offers its observer), its envelope keeps the greatest value
// of each node and the time it was first reached, and the output levels
// are counted without the flow as the loop reaches them.
#include "run/stepping_run.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hydraulics/boundaries.h"
#include "hydraulics/kernels.h"
#include "hydraulics/march_in_time.h"
#include "output_times/output_times.h"
#include "support/worked_channel.h"

namespace floodwave::run {
namespace {

// Every level MarchInTime offers, each node's current Q, H, U.
struct Levels final : RunObserver {
  explicit Levels(std::int32_t nodes) : NN(nodes) {}
  void Start() override {}
  void OfferTime(float T, const FlowState& state) override {
    time.push_back(T);
    for (int node = 1; node <= NN; ++node) {
      Q.push_back(state.q(FlowState::kCurrent, node));
      H.push_back(state.h(FlowState::kCurrent, node));
      U.push_back(state.u(FlowState::kCurrent, node));
    }
  }
  void Stopped(RunStop) override { ended = "stopped"; }
  void Finished() override { ended = "finished"; }

  std::int32_t NN;
  std::vector<float> time, Q, H, U;
  std::string ended;
};

Levels MarchedLevels(const RunData& run) {
  Levels levels(run.NN);
  FlowState state;
  SetInitialState(run, state);
  MarchInTime(MakeScheme(run, ChooseKernel(nullptr)), state, levels);
  return levels;
}

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

RunData Worked(std::int32_t NN, float DT, float TMAX) {
  return floodwave::testing::WorkedChannel(NN, DT, TMAX);
}

// The worked channel on 100 steps, on 4 (a block of four nodes and one
// overlapping it) and on 2 (fewer nodes than a block), one stopped by the
// Courant check, and one whose negative depth fills every node with NaN,
// which never counts as a maximum.
TEST(SteppingRun, TheProgramsLevelsAndTheirEnvelope) {
  const struct {
    std::string name;
    RunData run;
  } cases[] = {
      {"101 nodes", Worked(101, 0.4f, 700)},
      {"5 nodes", Worked(5, 3.0f, 700)},
      {"3 nodes", Worked(3, 3.0f, 700)},
      {"Courant stop", Worked(101, 1.0f, 700)},
      {"NaN",
       [] {
         RunData run = Worked(11, 0.4f, 20);
         run.hn = -2;
         floodwave::testing::DeriveUniformFlow(run);
         return run;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Levels marched = MarchedLevels(c.run);
    ASSERT_FALSE(marched.time.empty());
    const auto NN = static_cast<std::size_t>(c.run.NN);

    SteppingRun stepping(c.run, ChooseKernel(nullptr));
    ASSERT_EQ(stepping.NN(), c.run.NN);
    std::vector<float> Qmax(NN, -std::numeric_limits<float>::infinity()), Hmax = Qmax, Umax = Qmax;
    std::vector<float> tQ(NN, std::numeric_limits<float>::quiet_NaN()), tH = tQ;
    for (std::size_t level = 0; level < marched.time.size(); ++level) {
      if (level > 0) {
        ASSERT_EQ(stepping.Step(), Advance::kStepped) << level;
      }
      ASSERT_EQ(Bits(stepping.T()), Bits(marched.time[level])) << level;
      for (std::size_t k = 0; k < NN; ++k) {
        const int node = static_cast<int>(k) + 1;
        const float q = marched.Q[level * NN + k];
        const float h = marched.H[level * NN + k];
        const float u = marched.U[level * NN + k];
        ASSERT_EQ(Bits(stepping.state().q(FlowState::kCurrent, node)), Bits(q));
        ASSERT_EQ(Bits(stepping.state().h(FlowState::kCurrent, node)), Bits(h));
        ASSERT_EQ(Bits(stepping.state().u(FlowState::kCurrent, node)), Bits(u));
        if (q > Qmax[k]) {
          Qmax[k] = q;
          tQ[k] = marched.time[level];
        }
        if (h > Hmax[k]) {
          Hmax[k] = h;
          tH[k] = marched.time[level];
        }
        if (u > Umax[k]) Umax[k] = u;
      }
    }
    const Advance end = stepping.Step();
    EXPECT_EQ(end == Advance::kFinished ? "finished" : "stopped", marched.ended);
    EXPECT_TRUE(stepping.ended());
    EXPECT_EQ(stepping.Step(), end) << "an ended run stays ended";

    const Envelope& e = stepping.envelope();
    for (std::size_t k = 0; k < NN; ++k) {
      EXPECT_EQ(Bits(e.Q[k]), Bits(Qmax[k])) << k;
      EXPECT_EQ(Bits(e.H[k]), Bits(Hmax[k])) << k;
      EXPECT_EQ(Bits(e.U[k]), Bits(Umax[k])) << k;
      EXPECT_EQ(Bits(e.tQ[k]), Bits(tQ[k])) << k;
      EXPECT_EQ(Bits(e.tH[k]), Bits(tH[k])) << k;
    }
    if (c.name == "101 nodes") {
      // The wave has raised the discharge upstream and in the middle.
      EXPECT_GT(e.tQ[0], 0.0f);
      EXPECT_GT(e.tQ[NN / 2], 0.0f);
      EXPECT_GT(e.Q[NN / 2], c.run.Qo);
    }
    if (c.name == "NaN") {
      EXPECT_TRUE(std::isnan(marched.Q.back()));
      EXPECT_EQ(e.Q[NN / 2], -std::numeric_limits<float>::infinity());
    }
  }
}

// The output levels counted without the flow are those at which the loop
// offers an output time, up to the limit.
TEST(CountOutputLevels, TheOutputTimesTheLoopReaches) {
  // DT = 0.7 accumulates in float, so rows move and repeat (output_times.h).
  for (const std::int32_t NFREQ : {1, 7, 12, 1000}) {
    RunData run = Worked(6, 0.7f, 900);
    run.NFREQ = NFREQ;
    const Levels marched = MarchedLevels(run);
    ASSERT_EQ(marched.ended, "finished");
    std::int64_t rows = 0;
    for (const float T : marched.time) rows += IsOutputTime(T, run.DT, run.NFREQ) ? 1 : 0;
    EXPECT_EQ(CountOutputLevels(run, std::numeric_limits<std::int64_t>::max()), rows) << NFREQ;
    EXPECT_EQ(CountOutputLevels(run, 3), std::min<std::int64_t>(3, rows)) << NFREQ;
  }
  // A time step below half the float spacing at T: the time freezes at
  // 2^15 s (spacing 2^-8), and counting stops there as the loop does.
  RunData frozen = Worked(6, 0.001f, 1e9f);
  frozen.NFREQ = 1 << 30;
  EXPECT_EQ(CountOutputLevels(frozen, std::numeric_limits<std::int64_t>::max()), 1);
}

}  // namespace
}  // namespace floodwave::run
