// Which time levels of a run get a row of results: the step number as seen
// from the accumulated time, and its test against the output frequency.
// Plain arithmetic on its own, so that the results file's rows and any other
// program that follows a run take their output times from the same rule.
#pragma once

#include <cstdint>

namespace floodwave {

// The step number as seen from the time: T / DT in double, truncated toward
// zero. The time is an accumulated float, so the quotient of step s may lie
// just below s and give s - 1. A quotient with no 32-bit value (NaN, an
// infinity, or beyond +-2^31) gives -2147483648, as every out-of-range
// conversion to a 32-bit integer does in this program; a run never gets
// there, since its time stops advancing long before 2^31 steps.
std::int32_t StepFromTime(float T, float DT);

// Whether the time level T gets a row: its step number is a whole multiple
// of NFREQ. An NFREQ below 1 (the dialogue never lets one through) never
// gives a row, rather than dividing by zero.
bool IsOutputTime(float T, float DT, std::int32_t NFREQ);

}  // namespace floodwave
