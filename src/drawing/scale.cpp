#include "drawing/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace floodwave::drawing {
namespace {

constexpr double kMantissas[] = {1, 2, 2.5, 5, 10};

// Decimals that show a multiple of `step` exactly.
int DecimalsOf(double step) {
  for (int d = 0; d < 12; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * scaled) return d;
  }
  return 12;
}

// The power of ten of the last digit that a multiple of `step` needs: 4 for
// a step of 250000, -2 for 0.25.
int LastDigitOf(double step) {
  int p = static_cast<int>(std::floor(std::log10(step)));
  for (int k = 0; k < 12; ++k, --p) {
    const double scaled = step / std::pow(10.0, p);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * scaled) break;
  }
  return p;
}

// Beyond these magnitudes a compact label takes the exponent form.
constexpr double kCompactHigh = 1e6;
constexpr double kCompactLow = 1e-3;

}  // namespace

Ticks NiceTicks(double lo, double hi, int most, TickRange range) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (hi < lo) std::swap(lo, hi);
  if (most < 1) most = 1;
  if (hi == lo) {
    const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / most;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude * 10;
  for (double m : kMantissas) {
    step = m * magnitude;
    // A little slack so that a range of exactly `most` steps takes that step.
    if ((hi - lo) / step <= most * (1 + 1e-9)) break;
  }
  Ticks t;
  t.step = step;
  t.decimals = DecimalsOf(step);
  const double eps = 1e-9;
  if (range == TickRange::kCover) {
    t.first = static_cast<long long>(std::floor(lo / step + eps));
    const auto last = static_cast<long long>(std::ceil(hi / step - eps));
    t.count = static_cast<int>(last - t.first) + 1;
  } else {
    t.first = static_cast<long long>(std::ceil(lo / step - eps));
    const auto last = static_cast<long long>(std::floor(hi / step + eps));
    t.count = static_cast<int>(last - t.first) + 1;
  }
  if (t.count < 1) t.count = 0;
  return t;
}

std::string TickLabel(const Ticks& ticks, int i, TickForm form) {
  double v = ticks.Value(i);
  if (std::fabs(v) < ticks.step * 1e-9) v = 0;  // no "-0"
  char text[64];
  const double magnitude = std::max(std::fabs(v), ticks.step);
  if (form == TickForm::kCompact && (magnitude >= kCompactHigh || magnitude < kCompactLow)) {
    // Significant digits down to the step's last digit, so that
    // neighbouring ticks never read the same; %g drops the trailing zeros.
    int digits = 1;
    if (v != 0) {
      digits = static_cast<int>(std::floor(std::log10(std::fabs(v)))) - LastDigitOf(ticks.step) + 1;
      digits = std::clamp(digits, 1, 17);
    }
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*f", ticks.decimals, v);
  return text;
}

std::string TrimNumber(std::string_view printed) {
  std::string s(printed);
  const std::size_t point = s.find('.');
  if (point == std::string::npos) return s;
  std::size_t end = s.size();
  while (end > point + 1 && s[end - 1] == '0') --end;
  if (end == point + 1) --end;
  s.resize(end);
  if (s.empty() || s == "-") s += '0';
  if (s == "-0") s = "0";
  if (s.front() == '.') s.insert(0, "0");
  if (s.rfind("-.", 0) == 0) s.insert(1, "0");
  return s;
}

}  // namespace floodwave::drawing
