// The array power with AVX2: four operands per step of the loop (see
// power_vector_avx2.h for why each lane gives PowF's float), the last few
// one by one.
#include <bit>
#include <cstdint>

#include "power/avx2_region.h"
#include "power/power.h"
#include "power/power_tables.h"
#include "power/power_vector.h"
#include "power/power_vector_avx2.h"

#if FLOODWAVE_AVX2_KERNEL

FLOODWAVE_AVX2_BEGIN
namespace floodwave::power_detail {
namespace {

void PowFEachFixed(const float* x, float* p, int count, float y,
                   const FixedExponentTables& tables) {
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    _mm_storeu_ps(p + j, PowFFixed4(x + j, y, tables));
  }
  for (; j < count; ++j) p[j] = PowF(x[j], y);
}

}  // namespace

}  // namespace floodwave::power_detail

namespace floodwave {

void PowFEachAvx2(const float* x, float* p, int count, float y) {
  const std::uint32_t iy = std::bit_cast<std::uint32_t>(y);
  if (iy == power_detail::kTwoThirdsBits) {
    power_detail::PowFEachFixed(x, p, count, y, power_detail::kTwoThirdsTables);
  } else if (iy == power_detail::kFourThirdsBits) {
    power_detail::PowFEachFixed(x, p, count, y, power_detail::kFourThirdsTables);
  } else {
    PowFEach(x, p, count, y);
  }
}

}  // namespace floodwave
FLOODWAVE_AVX2_END

#endif
