// The progress of a run at the terminal: when standard error is a terminal
// and the run lasts more than about a second, one status line (the time
// reached and TMAX, the percentage, the rows written, the time taken),
// rewritten a few times a second and erased when the run ends.
//
// The time loop tells it every time level; it looks at the clock only
// every kStepsPerLook levels, so a run pays a decrement and a comparison per
// step, and a run without a terminal never looks at the clock at all. No
// timer thread, no signal.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace floodwave {

// The text of the line: "T = <T> s of <TMAX> s  <p>%  <rows> rows  <elapsed>".
// The percentage is truncated (100% only at TMAX) and left out when TMAX is
// not a positive number; the elapsed time is in seconds with one decimal
// under a minute, then as m:ss or h:mm:ss.
std::string ProgressText(float T, float TMAX, std::int64_t rows, double elapsed_seconds);

class ProgressLine {
 public:
  // Levels between two looks at the clock: a few milliseconds of a run at
  // 101 nodes, well under a millisecond at a few nodes.
  static constexpr std::uint64_t kStepsPerLook = 1024;
  // How long a run goes before the line appears, and between two redraws.
  static constexpr std::chrono::milliseconds kQuietStart{1000};
  static constexpr std::chrono::milliseconds kRedraw{250};

  // The run starts now. Shows nothing unless standard error is a terminal.
  ProgressLine(float TMAX, std::int32_t NFREQ);

  // Every time level, T = 0 first.
  void OfferTime(float T) {
    if (--countdown_ == 0) Look(T);
  }

  // The run has ended: the line, if shown, is erased.
  void End();

 private:
  using Clock = std::chrono::steady_clock;
  void Look(float T);

  // Never reaches zero when nothing is to be shown.
  std::uint64_t countdown_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t levels_ = 0;  // time levels offered up to the last look
  const float TMAX_;
  const std::int32_t NFREQ_;
  const Clock::time_point start_;
  Clock::time_point shown_{};
};

}  // namespace floodwave
