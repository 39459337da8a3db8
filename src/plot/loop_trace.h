// A station's (depth, discharge) pairs in time order, for the loop rating:
// unlike the hydrographs, the two values must stay paired, so a long run
// is thinned by keeping every k-th row (k doubling as the rows grow) and
// always the rows of the lowest and highest depth and discharge, which
// keeps the loop's shape and its ends. A row with a value missing breaks
// the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace floodwave::plot {

struct LoopPoint {
  double t = 0;
  double h = 0;  // depth, m
  double q = 0;  // discharge, m3/s
  std::int64_t row = 0;
  bool breaks = false;  // rows with a value missing come before it
};

class LoopTrace {
 public:
  // At most `most` rows kept every k-th, besides the extremes and the last.
  explicit LoopTrace(std::size_t most = 4000);

  void Add(double t, std::optional<double> h, std::optional<double> q);

  // The polylines in time order, one per unbroken stretch.
  std::vector<std::vector<LoopPoint>> Lines() const;

  std::optional<double> Lowest(bool depth) const;
  std::optional<double> Highest(bool depth) const;

 private:
  void Thin();

  std::size_t most_;
  std::int64_t step_ = 1;
  std::int64_t rows_ = 0;
  bool gap_ = false;
  std::vector<LoopPoint> points_;
  std::optional<LoopPoint> last_;
  // Rows of the lowest and highest depth and discharge: h low, h high, q low, q high.
  std::optional<LoopPoint> extremes_[4];
};

}  // namespace floodwave::plot
