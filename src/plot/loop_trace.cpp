#include "plot/loop_trace.h"

#include <algorithm>
#include <utility>

namespace floodwave::plot {

LoopTrace::LoopTrace(std::size_t most) : most_(std::max<std::size_t>(most, 8)) {}

void LoopTrace::Add(double t, std::optional<double> h, std::optional<double> q) {
  const std::int64_t row = rows_++;
  if (!h || !q) {
    gap_ = true;
    return;
  }
  // A gap since the last point kept breaks the line before this one.
  const LoopPoint p{t, *h, *q, row, gap_};
  auto take = [&](std::optional<LoopPoint>& at, bool better) {
    if (!at || better) at = p;
  };
  take(extremes_[0], extremes_[0] && p.h < extremes_[0]->h);
  take(extremes_[1], extremes_[1] && p.h > extremes_[1]->h);
  take(extremes_[2], extremes_[2] && p.q < extremes_[2]->q);
  take(extremes_[3], extremes_[3] && p.q > extremes_[3]->q);
  last_ = p;
  if (row % step_ != 0) return;
  gap_ = false;
  points_.push_back(p);
  if (points_.size() > most_) Thin();
}

// Every other kept row goes; a break on a row that goes passes to the next
// row kept.
void LoopTrace::Thin() {
  constexpr std::int64_t kLargestStep = std::int64_t{1} << 40;
  while (points_.size() > most_ && step_ < kLargestStep) {
    step_ *= 2;
    std::vector<LoopPoint> kept;
    bool pending = false;
    for (LoopPoint p : points_) {
      if (p.row % step_ == 0) {
        p.breaks = p.breaks || pending;
        pending = false;
        kept.push_back(p);
      } else {
        pending = pending || p.breaks;
      }
    }
    if (pending) {
      // The break lies after the last row kept: the next one takes it.
      gap_ = true;
      if (last_ && (kept.empty() || kept.back().row != last_->row)) last_->breaks = true;
    }
    points_ = std::move(kept);
  }
}

// The rows kept every k-th, with the extremes and the last row put back
// in their places.
std::vector<std::vector<LoopPoint>> LoopTrace::Lines() const {
  std::vector<LoopPoint> all = points_;
  for (const std::optional<LoopPoint>& p : extremes_) {
    if (p) all.push_back(*p);
  }
  if (last_) all.push_back(*last_);
  std::stable_sort(all.begin(), all.end(),
                   [](const LoopPoint& a, const LoopPoint& b) { return a.row < b.row; });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const LoopPoint& a, const LoopPoint& b) { return a.row == b.row; }),
            all.end());
  std::vector<std::vector<LoopPoint>> lines;
  for (const LoopPoint& p : all) {
    if (lines.empty() || p.breaks) lines.emplace_back();
    lines.back().push_back(p);
  }
  return lines;
}

std::optional<double> LoopTrace::Lowest(bool depth) const {
  const auto& e = extremes_[depth ? 0 : 2];
  if (!e) return std::nullopt;
  return depth ? e->h : e->q;
}

std::optional<double> LoopTrace::Highest(bool depth) const {
  const auto& e = extremes_[depth ? 1 : 3];
  if (!e) return std::nullopt;
  return depth ? e->h : e->q;
}

}  // namespace floodwave::plot
