// Thinning a long run for drawing without losing a peak: the time axis is
// cut into a fixed number of bins, and each bin keeps, for every series,
// its first, lowest, highest and last point. When a row falls beyond the
// last bin the bins are merged in pairs and their width doubled, so the
// memory stays the same for a run of any length whose end is not known in
// advance.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace floodwave::plot {

struct Point {
  double t;
  double v;
};

class Decimator {
 public:
  // `series` values per row, `bins` bins from `origin`, each `width` wide
  // to begin with (any positive width: it doubles as needed).
  Decimator(int series, int bins, double origin, double width);

  // One row at time t; a missing value is a gap in its series.
  void Add(double t, std::span<const std::optional<double>> values);

  // The polylines of series s, in time order; a gap ends one and the next
  // value begins another. At most four points per bin.
  std::vector<std::vector<Point>> Lines(int s) const;

  // Lowest and highest value of series s, if it has any.
  std::optional<Point> Lowest(int s) const;
  std::optional<Point> Highest(int s) const;

  double width() const { return width_; }
  int bins() const { return bins_; }

 private:
  struct Bin {
    Point first, low, high, last;
    int count = 0;  // values in the bin
    bool gap = false;
  };
  Bin& At(int bin, int s) { return bins_data_[static_cast<std::size_t>(bin * series_ + s)]; }
  const Bin& At(int bin, int s) const { return bins_data_[static_cast<std::size_t>(bin * series_ + s)]; }
  void Halve();

  int series_;
  int bins_;
  double origin_;
  double width_;
  std::vector<Bin> bins_data_;
};

}  // namespace floodwave::plot
