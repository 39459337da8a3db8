// Axes: round tick values for a range of data, their labels, and the
// mapping of data to the drawing. Ticks are 1, 2, 2.5 or 5 times a power of
// ten.
#pragma once

#include <string>
#include <string_view>

namespace floodwave::drawing {

struct Ticks {
  double step = 1;
  long long first = 0;  // the first tick is first * step
  int count = 0;        // ticks from first * step in steps of `step`
  int decimals = 0;     // that the labels need to show every tick exactly

  double Value(int i) const { return static_cast<double>(first + i) * step; }
  double Low() const { return Value(0); }
  double High() const { return Value(count - 1); }
};

enum class TickRange {
  kCover,   // the ticks reach out to cover the data: an axis of its own
  kInside,  // only ticks within the data range: a given axis
};

// At most `most` intervals between ticks over [lo, hi] (kCover), or ticks
// inside [lo, hi] with the step chosen the same way (kInside). An empty or
// reversed range is widened around its value first, so there are always at
// least two ticks for kCover. Not-finite bounds give the range 0 to 1.
Ticks NiceTicks(double lo, double hi, int most, TickRange range);

enum class TickForm {
  kFixed,    // the ticks' decimals: "1500000", "0.000025"
  kCompact,  // the same, but a tick that (or whose step) reaches a million
             // or falls below a thousandth in exponent form without trailing
             // zeros: "1.5e+06", "2.5e-05"; for narrow columns of labels
};

// Tick i as a label: digits enough to tell it from its neighbours, never
// "-0".
std::string TickLabel(const Ticks& ticks, int i, TickForm form = TickForm::kFixed);

// A number as a label shows it: at most `decimals` decimals, trailing zeros
// and a trailing point dropped ("2500.000" -> "2500", "0.250" -> "0.25").
std::string TrimNumber(std::string_view printed);

// Data interval [d0, d1] onto drawing interval [p0, p1] (p1 < p0 for an
// upward vertical axis).
struct LinearScale {
  double d0 = 0, d1 = 1, p0 = 0, p1 = 1;
  double operator()(double v) const { return p0 + (v - d0) * (p1 - p0) / (d1 - d0); }
};

}  // namespace floodwave::drawing
