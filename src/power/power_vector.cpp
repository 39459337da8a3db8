// The array power operand by operand.
#include "power/power_vector.h"

#include "power/power.h"

namespace floodwave {

void PowFEach(const float* x, float* p, int count, float y) {
  for (int j = 0; j < count; ++j) p[j] = PowF(x[j], y);
}

}  // namespace floodwave
