// The single-precision power over an array of operands: the same floats as
// PowF, operand by operand, whichever form computes them. The vector form
// (power_vector-inl.h, one source for every vector target) takes a vector
// of operands per instruction for the program's exponents 2/3 and 4/3 (the
// fast path of power_fast.h, lane by lane), and hands each operand its
// rounding test declines, and every operand that is not a positive normal
// float, to PowF one by one. Which form a run uses is the kernel table's
// business (hydraulics/kernels.h).
#pragma once

namespace floodwave {

// p[j] = PowF(x[j], y) for 0 <= j < count. The arrays may not overlap.
void PowFEach(const float* x, float* p, int count, float y);

}  // namespace floodwave
