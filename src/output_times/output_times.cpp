#include "output_times/output_times.h"

#include <limits>

namespace floodwave {
namespace {

constexpr std::int32_t kOutOfRange = std::numeric_limits<std::int32_t>::min();

// Exclusive bounds of the quotients whose truncation is a 32-bit integer;
// both are exact in double.
constexpr double kBelowLowest = -2147483649.0;
constexpr double kAboveHighest = 2147483648.0;

}  // namespace

std::int32_t StepFromTime(float T, float DT) {
  const double quotient = static_cast<double>(T) / static_cast<double>(DT);
  // Written so that NaN takes the out-of-range branch.
  if (!(quotient > kBelowLowest && quotient < kAboveHighest)) return kOutOfRange;
  return static_cast<std::int32_t>(quotient);
}

bool IsOutputTime(float T, float DT, std::int32_t NFREQ) {
  if (NFREQ < 1) return false;
  // Every step number is a multiple of 1: a row at every time level needs
  // no division.
  if (NFREQ == 1) return true;
  return StepFromTime(T, DT) % NFREQ == 0;
}

}  // namespace floodwave
