// The array power of every kernel of the table this CPU can run gives PowF's float for
// every operand: the special operands the lanes hand back to PowF, the
// exponents without a vector form, and counts that leave a partial block.
// (Every positive float goes through it in the exhaustive walk.)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "hydraulics/kernels.h"
#include "power/power.h"
#include "support/each_kernel.h"

namespace floodwave {
namespace {

constexpr float kTwoThirds = std::bit_cast<float>(0x3F2AAAABu);
constexpr float kFourThirds = std::bit_cast<float>(0x3FAAAAABu);

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

void ExpectPowFEverywhere(const Kernel& kernel, const std::vector<float>& x, float y) {
  std::vector<float> p(x.size(), -7.0f);
  kernel.pow_each(x.data(), p.data(), static_cast<int>(x.size()), y);
  for (std::size_t j = 0; j < x.size(); ++j) {
    const float expected = PowF(x[j], y);
    if (expected != expected) {
      EXPECT_NE(p[j], p[j]) << x[j];
    } else {
      EXPECT_EQ(Bits(p[j]), Bits(expected)) << std::hexfloat << x[j] << " ^ " << y;
    }
  }
}

class PowFEach : public ::testing::TestWithParam<const Kernel*> {};
FLOODWAVE_ON_EACH_KERNEL(PowFEach);

TEST_P(PowFEach, SpecialOperandsGoToPowF) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> x = {0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                -8.0f,
                                kInf,
                                -kInf,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min(),
                                0x1.fffffcp-127f,  // subnormals
                                std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::max(),
                                8.0f,
                                27.0f,
                                0.125f,
                                1.478019f};
  for (const float y : {kTwoThirds, kFourThirds, 0.5f, 2.0f, -kFourThirds}) {
    ExpectPowFEverywhere(*GetParam(), x, y);
  }
}

TEST_P(PowFEach, RandomOperandsAndPartialBlocks) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint32_t> any(0, 0xffffffffu);
  std::uniform_real_distribution<float> radius(0.01f, 20.0f);
  for (int count = 0; count <= 13; ++count) {
    std::vector<float> x(static_cast<std::size_t>(count));
    for (float& v : x) v = radius(rng);
    ExpectPowFEverywhere(*GetParam(), x, kFourThirds);
    for (float& v : x) v = std::bit_cast<float>(any(rng));
    ExpectPowFEverywhere(*GetParam(), x, kTwoThirds);
  }
}

}  // namespace
}  // namespace floodwave
