// The values the dialogue derives from the answers: Qo, Uo, DX, NN, Co and
// DTMAX of a few channels, to the last bit. The expected values come from
// the independent model of tests/e2e/make_cases.py (its Channel, f32(LT /
// NDIV) and dtmax_of); the comments give what the dialogue shows of them.
#include "answer_rules/derived_values.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace floodwave {
namespace {

TEST(DerivedValues, UniformFlowOfChannels) {
  const struct {
    float B, m, Jf, n, hn;
    float Qo, Uo;
  } cases[] = {
      // The worked trapezoid: the dialogue shows 38.296 and 1.368.
      {10, 2, 0.001f, 0.03f, 2, 38.2963066f, 1.36772525f},
      // A rectangle (6.426, 0.857), a triangle (5.595, 0.932).
      {5, 0, 0.0005f, 0.025f, 1.5f, 6.42570019f, 0.856760025f},
      {0, 1.5f, 0.001f, 0.03f, 2, 5.59495258f, 0.932492077f},
      // The channel of the published results page (40.907, 1.091).
      {10, 2, 0.0005f, 0.03f, 2.5f, 40.9066505f, 1.09084404f},
      // Here Qo taken with the area unrounded, or Uo with the hydraulic
      // radius unrounded, differs in the last bit.
      {6, 3, 0.005f, 0.02f, 1.8f, 81.0302887f, 3.94884491f},
      {12, 1.5f, 0.0005f, 0.04f, 0.7f, 3.74872899f, 0.410369873f},
      // No section: no flow, shown as 0.000.
      {0, 0, 0.001f, 0.03f, 2, 0, 0},
  };
  for (const auto& c : cases) {
    const UniformFlowAtHn flow = ComputeUniformFlow(c.B, c.m, c.Jf, c.n, c.hn);
    EXPECT_EQ(flow.Qo, c.Qo) << "B " << c.B << ", m " << c.m << ", hn " << c.hn;
    EXPECT_EQ(flow.Uo, c.Uo) << "B " << c.B << ", m " << c.m << ", hn " << c.hn;
  }
}

TEST(DerivedValues, SpaceStep) {
  const struct {
    float LT;
    std::int32_t NDIV;
    float DX;
    std::int32_t NN;
  } cases[] = {
      {1000, 100, 10, 101},  // the preset of 1000 m (shown 10.00)
      {5000, 100, 50, 101},      {1000, 1, 1000, 2},
      {1000, 7, 142.857147f, 8},                    // the quotient rounded once (142.86)
      {1000, 3, 333.333344f, 4}, {0, 100, 0, 101},  // a channel of no length: no step above zero
      {-1000, 100, -10, 101},
  };
  for (const auto& c : cases) {
    const SpaceDivision division = ComputeSpaceStep(c.LT, c.NDIV);
    EXPECT_EQ(division.DX, c.DX) << c.LT << " / " << c.NDIV;
    EXPECT_EQ(division.NN, c.NN) << c.LT << " / " << c.NDIV;
  }
}

TEST(DerivedValues, LargestTimeStep) {
  const struct {
    float DX, Uo, hn;
    float Co, DTMAX;
  } cases[] = {
      // The worked trapezoid in 100 steps: 4.429 and 1.725 shown.
      {10, 1.36772525f, 2, 4.42944717f, 1.72497892f},
      // Here a DTMAX divided by the rounded Co would be lower by one bit.
      {50, 1.09084404f, 2.5f, 4.95227242f, 8.27387714f},
      {142.857147f, 0.410369873f, 0.7f, 2.62049627f, 47.1341019f},
      // No flow: DX / Co.
      {20, 0, 2, 4.42944717f, 4.51523638f},
      // A channel of negative length: no time step above zero is allowed.
      {-10, 1.36772525f, 2, 4.42944717f, -1.72497892f},
  };
  for (const auto& c : cases) {
    const TimeStepLimit limit = ComputeDTMAX(c.DX, c.Uo, c.hn);
    EXPECT_EQ(limit.Co, c.Co) << "DX " << c.DX << ", Uo " << c.Uo << ", hn " << c.hn;
    EXPECT_EQ(limit.DTMAX, c.DTMAX) << "DX " << c.DX << ", Uo " << c.Uo << ", hn " << c.hn;
    // A flow running upstream gives the same limit as one running down.
    EXPECT_EQ(ComputeDTMAX(c.DX, -c.Uo, c.hn).DTMAX, c.DTMAX) << "Uo " << -c.Uo;
  }
}

}  // namespace
}  // namespace floodwave
