/*
 * Picks a round tick step for an axis range and formats tick values with just the decimals the
 * step needs.
 */
#include "study/nice_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace floodwave::study {

NiceScale MakeNiceScale(double min, double max, int target) {
  // NaN fails min <= max and falls back to 0 to 1.
  if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max)) {
    min = 0;
    max = 1;
  }
  if (min == max) {
    const double pad = min == 0 ? 1 : std::fabs(min) * 0.1;
    min -= pad;
    max += pad;
  }
  if (target < 2) target = 2;
  const double raw = (max - min) / target;
  // For example, min 0, max 7 and target 4 give raw 1.75 and power 1. The first factor reaching
  // 1.75 is 2, so lo is 0, hi is 8, and the ticks are 0, 2, 4, 6, 8.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power * 10;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (power * factor >= raw) {
      step = power * factor;
      break;
    }
  }
  NiceScale scale;
  scale.step = step;
  scale.lo = std::floor(min / step) * step;
  scale.hi = std::ceil(max / step) * step;
  // Rounding keeps a quotient like 3.9999999 from losing the last tick.
  const long steps = std::lround((scale.hi - scale.lo) / step);
  for (long k = 0; k <= steps; ++k) {
    double tick = scale.lo + static_cast<double>(k) * step;
    if (std::fabs(tick) < step * 1e-9) tick = 0;  // no -0 or 1e-17 for zero
    scale.ticks.push_back(tick);
  }
  return scale;
}

std::string TickLabel(double value, double step) {
  char text[32];
  const double magnitude = std::max(std::fabs(value), std::fabs(step));
  if (magnitude >= 1e6 || magnitude < 1e-3) {
    std::snprintf(text, sizeof text, "%.3g", value);
  } else {
    // Enough decimals for the step, none more.
    int decimals = 0;
    // For example, step 0.25 needs 2 decimals, while step 5 needs none.
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-9) {
      ++decimals;
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  std::string label = text;
  if (label == "-0") label = "0";
  return label;
}

}  // namespace floodwave::study
