/*
 * Keeps a fixed grid of bins, stored bin-major with one Bin per series. Each Bin sums up its
 * series by its first, lowest, highest and last point, a count, and whether a value was missing.
 * Add halves the resolution until a time fits, then updates that bin. Lines, Lowest and Highest
 * only read the bins.
 */
#include "plot/decimator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace floodwave::plot {

// A width that is zero, negative, infinite or NaN becomes 1.0, so Add never divides by zero.
Decimator::Decimator(int series, int bins, double origin, double width)
    : series_(series),
      bins_(bins),
      origin_(origin),
      width_(width > 0 && std::isfinite(width) ? width : 1.0),
      bins_data_(static_cast<std::size_t>(series) * static_cast<std::size_t>(bins)) {}

void Decimator::Halve() {
  for (int b = 0; b < bins_; ++b) {
    for (int s = 0; s < series_; ++s) {
      Bin merged;
      // Bin b takes bins 2b and 2b+1, both read before bin b is written since 2b ≥ b; the upper
      // half is emptied for later times.
      if (2 * b < bins_) {
        const Bin& a = At(2 * b, s);
        // With an odd bin count the last bin has no partner and is merged with an empty one.
        const Bin& c = 2 * b + 1 < bins_ ? At(2 * b + 1, s) : Bin{};
        merged = a;
        if (c.count > 0) {
          if (merged.count == 0) {
            merged = c;
          } else {
            if (c.low.v < merged.low.v) merged.low = c.low;
            if (c.high.v > merged.high.v) merged.high = c.high;
            merged.last = c.last;
            merged.count += c.count;
          }
        }
        merged.gap = a.gap || c.gap;
      }
      At(b, s) = merged;
    }
  }
  width_ *= 2;
}

void Decimator::Add(double t, std::span<const std::optional<double>> values) {
  if (!std::isfinite(t)) return;
  // With origin 0, width 10 and 100 bins, t = 2500 gives offset 250; two halvings make the width
  // 40, the offset 62.5 and the bin 62.
  double offset = (t - origin_) / width_;
  while (offset >= bins_) {
    Halve();
    offset = (t - origin_) / width_;
  }
  // A time before the origin falls into bin 0.
  const int b = offset < 0 ? 0 : static_cast<int>(offset);
  for (int s = 0; s < series_ && s < static_cast<int>(values.size()); ++s) {
    Bin& bin = At(b, s);
    const std::optional<double>& v = values[static_cast<std::size_t>(s)];
    if (!v) {
      bin.gap = true;
      continue;
    }
    const Point p{t, *v};
    if (bin.count == 0) {
      bin.first = bin.low = bin.high = p;
    } else {
      if (p.v < bin.low.v) bin.low = p;
      if (p.v > bin.high.v) bin.high = p;
    }
    bin.last = p;
    ++bin.count;
  }
}

std::vector<std::vector<Point>> Decimator::Lines(int s) const {
  std::vector<std::vector<Point>> lines(1);
  auto push = [&](const Point& p) {
    std::vector<Point>& line = lines.back();
    // A point equal to the one before, as when a bin's first point is also its low, is drawn once.
    if (!line.empty() && line.back().t == p.t && line.back().v == p.v) return;
    line.push_back(p);
  };
  auto close = [&] {
    if (!lines.back().empty()) lines.emplace_back();
  };
  for (int b = 0; b < bins_; ++b) {
    const Bin& bin = At(b, s);
    // A bin with a gap is drawn on its own: where in the bin the gap fell
    // is not kept, so it is joined to neither neighbour.
    if (bin.gap) close();
    if (bin.count > 0) {
      // Time order makes the line run forward through the bin.
      std::array<Point, 4> points = {bin.first, bin.low, bin.high, bin.last};
      std::stable_sort(points.begin(), points.end(),
                       [](const Point& a, const Point& c) { return a.t < c.t; });
      for (const Point& p : points) push(p);
    }
    if (bin.gap) close();
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::optional<Point> Decimator::Lowest(int s) const {
  std::optional<Point> best;
  for (int b = 0; b < bins_; ++b) {
    const Bin& bin = At(b, s);
    if (bin.count > 0 && (!best || bin.low.v < best->v)) best = bin.low;
  }
  return best;
}

std::optional<Point> Decimator::Highest(int s) const {
  std::optional<Point> best;
  for (int b = 0; b < bins_; ++b) {
    const Bin& bin = At(b, s);
    if (bin.count > 0 && (!best || bin.high.v > best->v)) best = bin.high;
  }
  return best;
}

}  // namespace floodwave::plot
