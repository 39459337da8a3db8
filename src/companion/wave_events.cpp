/*
 * Decides the events of a wave on integer discharges and classifies a station's largest value. The
 * integer tests scale the distance from Qo by 100 and compare it with a percentage of a height, so
 * they never divide. OscillationDetector follows one running extreme and a direction, records each
 * reversal as a turn, and remembers the first place where three turns fall within kSwingSamples
 * samples. PeakStatusOf tests its cases in a fixed order, so an earlier case wins over IsPeak.
 */
#include "companion/wave_events.h"

#include <cmath>
#include <cstdlib>

namespace floodwave::companion {

// Strict: with Qo = 10000 and QMAX = 60000, the test is |q - Qo| > 500, so q = 10501 has arrived
// and q = 10500 has not.
bool HasArrived(std::int64_t q, std::int64_t Qo, std::int64_t QMAX) {
  return std::llabs(q - Qo) * 100 > kArrivalPercent * std::llabs(QMAX - Qo);
}

// Inclusive, unlike HasArrived: a distance of exactly 1 % of the peak's height counts as back.
bool IsBackToQo(std::int64_t q, std::int64_t Qo, std::int64_t peak) {
  return std::llabs(q - Qo) * 100 <= kBackToQoPercent * std::llabs(peak - Qo);
}

bool EventCloses(std::int64_t q, std::int64_t q_before, std::int64_t Qo) {
  const std::int64_t now = q - Qo, before = q_before - Qo;
  // A q_before equal to Qo counts as not above it. With Qo = 100, q_before = 130 and q = 120, now
  // is 20 and before is 30, so the event stays open.
  if (now == 0 || (now > 0) != (before > 0)) return true;
  return std::llabs(now) >= std::llabs(before);
}

// Example: Qo = 2 and QMAX = 12 give 0.1; Qo = QMAX = 5 gives 0.05.
double LeastSwing(double Qo, double QMAX) {
  // Without a wave, swings are measured against the base flow itself.
  const double height = QMAX != Qo ? std::fabs(QMAX - Qo) : std::fabs(Qo);
  return kSwingPercent / 100 * height;
}

void OscillationDetector::Add(double place, double value) {
  // here is taken before the NaN test, so a NaN still uses up a sample number.
  const Turn here{samples_++, place};
  if (!(value == value)) return;  // NaN
  if (!any_) {
    any_ = true;
    extreme_ = value;
    extreme_at_ = here;
    return;
  }
  // Follows the extreme in the current direction; a move back from it by
  // the least swing turns the direction there.
  const auto moved = [&](double from, double to) { return to > from && to - from >= least_swing_; };
  // Until one move reaches the least swing, extreme_ stays at the first value read.
  if (direction_ == 0) {
    if (moved(extreme_, value)) {
      direction_ = 1;
    } else if (moved(value, extreme_)) {
      direction_ = -1;
    } else {
      return;
    }
  } else if (direction_ > 0 ? value > extreme_ : value < extreme_) {
    // further the same way
  } else if (direction_ > 0 ? moved(value, extreme_) : moved(extreme_, value)) {
    // The turn recorded is where the previous extreme stood, not this sample.
    turns_[0] = turns_[1];
    turns_[1] = turns_[2];
    turns_[2] = extreme_at_;
    ++turn_count_;
    // first_ is set only once. With turns at samples 3, 5 and 7, 7 - 3 = 4 < 8, so the place of
    // sample 3 becomes first_.
    if (!first_ && turn_count_ >= 3 && turns_[2].sample - turns_[0].sample < kSwingSamples) {
      first_ = turns_[0].place;
    }
    direction_ = -direction_;
  } else {
    return;
  }
  extreme_ = value;
  extreme_at_ = here;
}

bool IsPeak(const LargestPlace& place) {
  return !place.unstable && !place.stopped_while_inflow_rises && place.row > 0 &&
         place.row + 1 < place.rows && place.known_before && place.known_after;
}

// At the row-0 test, arrived is either empty or true; `arrived ?` tests whether it holds a value,
// so an unknown arrival gives kNotArrived.
PeakStatus PeakStatusOf(const LargestPlace& place, std::optional<bool> arrived) {
  if (place.rows == 0) return PeakStatus::kGap;
  if (arrived == false) return PeakStatus::kNotArrived;
  if (place.unstable) return PeakStatus::kUnstable;
  // A single row (rows 1, row 0) is not rising at end; it falls to the row-0 test.
  if (place.row + 1 == place.rows && place.row > 0) return PeakStatus::kRisingAtEnd;
  if (place.row == 0) return arrived ? PeakStatus::kGap : PeakStatus::kNotArrived;
  if (IsPeak(place)) return PeakStatus::kPeak;
  return place.stopped_while_inflow_rises && place.known_before && place.known_after
             ? PeakStatus::kRisingAtEnd
             : PeakStatus::kGap;
}

const char* PeakStatusName(PeakStatus status) {
  switch (status) {
    case PeakStatus::kPeak: return "peak";
    case PeakStatus::kRisingAtEnd: return "rising_at_end";
    case PeakStatus::kNotArrived: return "not_arrived";
    case PeakStatus::kGap: return "gap";
    case PeakStatus::kUnstable: return "unstable";
  }
  // Reached only for a value outside the enumerators.
  return "gap";
}

}  // namespace floodwave::companion
