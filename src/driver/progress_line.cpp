#include "driver/progress_line.h"

#include <cmath>
#include <cstdio>

#include "textio/terminal/status_line.h"

namespace floodwave {

namespace {

// Room for two times of 3.4e38 written out in full and the rest.
constexpr std::size_t kTextRoom = 200;

// The elapsed time as a person reads it; `seconds` is not negative.
std::string Elapsed(double seconds) {
  char text[64];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
  }
  // Below 2^53 every whole number of seconds is exact in a double.
  const double whole = std::floor(seconds < 1e15 ? seconds : 1e15);
  const double hours = std::floor(whole / 3600);
  const double minutes = std::floor((whole - hours * 3600) / 60);
  const double rest = whole - hours * 3600 - minutes * 60;
  if (hours == 0) {
    std::snprintf(text, sizeof text, "%.0f:%02.0f", minutes, rest);
  } else {
    std::snprintf(text, sizeof text, "%.0f:%02.0f:%02.0f", hours, minutes, rest);
  }
  return text;
}

}  // namespace

std::string ProgressText(float T, float TMAX, std::int64_t rows, double elapsed_seconds) {
  char text[kTextRoom];
  const int used = std::snprintf(text, sizeof text, "T = %.2f s of %.2f s", static_cast<double>(T),
                                 static_cast<double>(TMAX));
  std::string line(text, used > 0 ? static_cast<std::size_t>(used) : 0);
  if (TMAX > 0 && std::isfinite(TMAX)) {
    double percent = std::floor(static_cast<double>(T) / TMAX * 100);
    if (!(percent >= 0)) percent = 0;
    if (percent > 100) percent = 100;
    std::snprintf(text, sizeof text, "  %.0f%%", percent);
    line += text;
  }
  std::snprintf(text, sizeof text, "  %lld rows  ", static_cast<long long>(rows));
  line += text;
  line += Elapsed(elapsed_seconds > 0 ? elapsed_seconds : 0);
  return line;
}

ProgressLine::ProgressLine(float TMAX, std::int32_t NFREQ)
    : TMAX_(TMAX), NFREQ_(NFREQ), start_(Clock::now()) {
  if (textio::StatusLineWanted()) countdown_ = kStepsPerLook;
}

void ProgressLine::Look(float T) {
  countdown_ = kStepsPerLook;
  levels_ += kStepsPerLook;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || now - shown_ < kRedraw) return;
  shown_ = now;
  // The rows so far, counted from the levels: a row every NFREQ levels,
  // T = 0 first. (The row test works from the accumulated time and may
  // now and then fall one level off; the count is for a person's eye.)
  const std::int64_t rows =
      NFREQ_ > 0 ? static_cast<std::int64_t>((levels_ - 1) / static_cast<std::uint64_t>(NFREQ_)) + 1 : 0;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  textio::ShowStatusLine(ProgressText(T, TMAX_, rows, elapsed));
}

void ProgressLine::End() { textio::EraseStatusLine(); }

}  // namespace floodwave
