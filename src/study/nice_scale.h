// Axis scales with round tick values: steps of 1, 2, 2.5 or 5 times a power
// of ten, chosen for the range of the data, and the axis stretched to whole
// steps around it.
#pragma once

#include <string>
#include <vector>

namespace floodwave::study {

struct NiceScale {
  double lo = 0;
  double hi = 1;
  double step = 1;
  std::vector<double> ticks;  // lo, lo + step, ..., hi
};

// A scale covering [min, max] with about `target` steps (at least 2). An
// empty or single-valued range is widened around its value.
NiceScale MakeNiceScale(double min, double max, int target = 4);

// A tick value as a label: no trailing zeros, no "-0", exponent form for
// very large or small magnitudes.
std::string TickLabel(double value, double step);

}  // namespace floodwave::study
