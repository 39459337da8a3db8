// Which time levels of a run there are and which of them get a row of
// results: the clock of the time loop, the step number as seen from the
// accumulated time, and its test against the output frequency. Plain
// arithmetic on its own, so that the time loop, the results file's rows
// and any other program that follows a run take their times from the same
// rule.
#pragma once

#include <cstdint>

namespace floodwave {

// What the clock did: the next level's time, or why there is none.
enum class Clock {
  kAdvanced,  // T is the time of the next level
  kPastTMAX,  // T + DT passes TMAX (or DT or TMAX is not a number): T unchanged
  kFrozen,    // <T + DT> gives back T before TMAX is passed: T unchanged
};

// The time of the level after T: S = T + DT in double, rounded once to a
// float, so the time carries the rounding of every step. The run ends when
// S is not at or below TMAX, which for finite values is S > TMAX and also
// ends a run whose DT or TMAX is not a number; when <S> gives back T, DT is
// below half the float spacing at T (or not above zero) and every further
// level would repeat this one. DT is the run's float time step (exact in
// double). Inline: the time loop takes it at every step.
inline Clock AdvanceClock(float& T, double DT, float TMAX) {
  const double S = static_cast<double>(T) + DT;
  const float next = static_cast<float>(S);
  if (!(S <= TMAX)) return Clock::kPastTMAX;
  if (next == T) return Clock::kFrozen;
  T = next;
  return Clock::kAdvanced;
}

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
