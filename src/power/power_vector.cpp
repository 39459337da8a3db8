// The array power: the AVX2 kernel where it was chosen and applies, else
// PowF operand by operand.
#include "power/power_vector.h"

#include "power/power.h"

namespace floodwave {

void PowFEach(const float* x, float* p, int count, float y, Kernel kernel) {
  if (kernel == Kernel::kAvx2 && KernelAvailable(kernel) &&
      power_detail::PowFEachAvx2(x, p, count, y)) {
    return;
  }
  for (int j = 0; j < count; ++j) p[j] = PowF(x[j], y);
}

}  // namespace floodwave
