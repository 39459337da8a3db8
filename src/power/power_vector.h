// The single-precision power over an array of operands: the same floats as
// PowF, operand by operand, whichever kernel computes them. The AVX2 kernel
// takes four operands per instruction for the program's exponents 2/3 and
// 4/3 (the fast path of power_fast.h, lane by lane), and hands each operand
// its rounding test declines, and every operand that is not a positive
// normal float, to PowF one by one.
#pragma once

#include "power/kernel_choice.h"

namespace floodwave {

// p[j] = PowF(x[j], y) for 0 <= j < count. The arrays may not overlap.
void PowFEach(const float* x, float* p, int count, float y, Kernel kernel);

namespace power_detail {
// The AVX2 kernel for y = 2/3 or 4/3 (false, and nothing done, for any
// other y or where there is no such kernel). Only for a CPU with AVX2.
bool PowFEachAvx2(const float* x, float* p, int count, float y);
}  // namespace power_detail

}  // namespace floodwave
