// The array power on the vector targets of the one Highway kernel source
// (power_vector-inl.h): which targets this build holds, and each target's
// PowFEach. The plain PowF loop of power_vector.cpp stays the reference and
// the kernel of a CPU with no vector target.
#pragma once

#include <cstdint>
#include <vector>

namespace floodwave {

// p[j] = PowF(x[j], y) for 0 <= j < count: in the lanes for y = 2/3 and
// 4/3, PowF one by one for any other y. The arrays may not overlap.
using PowFEachVectorFn = void (*)(const float* x, float* p, int count, float y);

struct PowerVectorTarget {
  std::int64_t target;  // Highway's bit for the target (HWY_AVX2, ...)
  PowFEachVectorFn pow_each;
};

// The vector targets compiled into this build, best first: every target of
// the one source except Highway's own fallback, whose place the plain
// kernel takes. Empty in a build without Highway.
const std::vector<PowerVectorTarget>& PowerVectorTargets();

}  // namespace floodwave
