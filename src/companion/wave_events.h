// The events of a flood wave at a station, decided on the discharges as the
// results file prints them (thousandths of m3/s, exact integers), once for
// floodwave-plot and floodwave-study; the reference script of the summary's
// tests takes the same tolerances from here.
#pragma once

#include <cstdint>
#include <optional>

namespace floodwave::companion {

// Exact sums of products of printed digits over millions of rows.
__extension__ typedef __int128 Int128;

// The tolerances, in percent of the height of a wave above the base flow
// Qo. The scheme leaves a tail behind the wave that dies away slowly, and
// the printed discharge moves in steps of 0.001 m3/s: 1 % of the height is
// far above both for any wave worth summarising, and far below the flow of
// the wave itself.
inline constexpr std::int64_t kArrivalPercent = 1;   // of the inflow's height, QMAX - Qo
inline constexpr std::int64_t kBackToQoPercent = 1;  // of the station's peak height, peak - Qo

// The event of a station (the stretch of rows its flood volume is summed
// over) runs from the interval reaching the first row that departs from Qo
// to the interval leaving the last, and on through the wave's tail for as
// long as the flow keeps falling back towards Qo: the slow tail that carries
// a few per cent of the volume at a distant station is counted, while a
// station settling a little off Qo, or swinging past it, adds nothing that
// grows with the duration of the run.
//
// Whether the event closes at a row of discharge `q` that no longer departs
// from Qo, after a row of `q_before`: the flow has reached or passed Qo, or
// come no closer to it.
bool EventCloses(std::int64_t q, std::int64_t q_before, std::int64_t Qo);

// The wave has arrived at a station once its discharge departs from Qo by
// more than kArrivalPercent of the inflow's height; the first row where
// this holds is the arrival.
bool HasArrived(std::int64_t q, std::int64_t Qo, std::int64_t QMAX);

// The flow at a station is back to Qo when it differs from Qo by no more
// than kBackToQoPercent of the height of that station's peak.
bool IsBackToQo(std::int64_t q, std::int64_t Qo, std::int64_t peak);

// Whether `value` becomes the largest so far: only a greater one does, so
// that the first row that reaches the greatest value holds its time.
inline bool TakesTheLargest(std::int64_t value, const std::optional<std::int64_t>& largest) {
  return !largest || value > *largest;
}

// The scheme's oscillation, where a time step is too long for it: values
// that swing up and down from one sample to the next and grow, in time at a
// node or along the channel at one time. A swing counts once it is at least
// kSwingPercent of the inflow's height (QMAX - Qo); three turns of such
// swings within kSwingSamples consecutive samples are an oscillation. A
// wave turns once at its peak and at most once more where it dips below
// Qo, many samples later; the oscillation turns at every other sample or
// so.
inline constexpr double kSwingPercent = 1;
inline constexpr std::int64_t kSwingSamples = 8;

// The rows before a run check stopped a run that are taken for the
// instability that stopped it.
inline constexpr std::int64_t kRowsBeforeACheck = 3;

// The least swing that counts for a wave from Qo to QMAX, in their unit.
double LeastSwing(double Qo, double QMAX);

// Fed the samples one by one, each with its place (a time, or a distance
// along the channel), finds where the oscillation begins: the place of the
// first of three turns within kSwingSamples samples. A NaN sample counts
// as a sample and is skipped, as is one the caller cannot read (Skip).
class OscillationDetector {
 public:
  explicit OscillationDetector(double least_swing) : least_swing_(least_swing) {}
  void Add(double place, double value);
  void Skip() { ++samples_; }
  std::optional<double> first() const { return first_; }

 private:
  struct Turn {
    std::int64_t sample = 0;
    double place = 0;
  };
  double least_swing_;
  std::int64_t samples_ = 0;
  // The extreme since the last turn; direction +1 rising, -1 falling, 0 not
  // yet known.
  bool any_ = false;
  double extreme_ = 0;
  Turn extreme_at_;
  int direction_ = 0;
  Turn turns_[3];  // the last three turns, oldest first
  int turn_count_ = 0;
  std::optional<double> first_;
};

// Where the largest value of a station's rows stands.
struct LargestPlace {
  std::int64_t row = 0;       // from 0
  std::int64_t rows = 0;      // rows in all
  bool known_before = false;  // the row before it holds a value
  bool known_after = false;   // the row after it holds a value
  // The run was stopped by a run check (depth, Courant, time step) before
  // the inflow peaked (its last row before t'): the flow was still rising
  // everywhere, and a fall in its last rows is the instability that
  // stopped it, not the passing of a peak.
  bool stopped_while_inflow_rises = false;
  // The largest value comes from the scheme's oscillation (at or after the
  // row where it began), or, in a run stopped by a run check once the
  // inflow had peaked, from the last kRowsBeforeACheck rows before the
  // check (the last row itself is a wave still rising): a swing of the
  // instability, not the passing of a peak.
  bool unstable = false;
};

// The largest value is a peak when the rows show it rising to it and falling
// after: it is neither the first nor the last row, the rows next to it
// hold values, and the run was not stopped while the inflow still rose.
// Otherwise the wave may have peaked before the first row, after the last,
// or in a row that was not printed, or not yet at all.
bool IsPeak(const LargestPlace& place);

// What a station's largest discharge is: a peak (the rows show it rising to
// it and falling after), the last row of a wave still rising when the run
// stopped (also a largest value inside the rows of a run stopped by a run
// check while the inflow still rose), a station the wave has not reached
// (the flow never departed from Qo as HasArrived decides, or the largest
// value is the first row), or a
// value next to a missing cell or a first row above Qo (the peak may lie
// where nothing was printed), or a swing of an unstable run. Only a peak
// gives attenuation, lag and celerity.
enum class PeakStatus { kPeak, kRisingAtEnd, kNotArrived, kGap, kUnstable };

// `arrived`: nothing when Qo or QMAX is not known.
PeakStatus PeakStatusOf(const LargestPlace& place, std::optional<bool> arrived);

// The name the summary CSV and the manual page use.
const char* PeakStatusName(PeakStatus status);

}  // namespace floodwave::companion
