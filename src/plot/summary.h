// The figures of a run read from its rows: per station the peak discharge
// and its time, the greatest depth and velocity, the attenuation of the
// peak, its lag behind the reference station (the most upstream one) and
// the mean celerity of the peak over that reach, whether the largest
// discharge is a peak at all, the volume that passed and the flood volume above the
// base flow; and, for comparison, the celerities theory gives for the
// initial uniform flow. Gathered row by row, in constant memory.
//
// Volumes are the trapezoidal rule over the rows, V = sum of
// (T_i - T_(i-1)) * (Q_i + Q_(i-1)) / 2, summed exactly on the printed
// digits; the flood volume is the same with Q - Q0 over the event only:
// from the interval that reaches the first row departing from Q0 by more
// than the arrival tolerance (companion::HasArrived) to the interval that
// leaves the last such row, and on through the tail while the flow keeps
// falling back towards Q0 (companion::EventCloses), so that a station
// settling a little off Q0 adds no tail that grows with the duration of
// the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"
#include "companion/wave_events.h"

namespace floodwave::plot {

using companion::Int128;

struct StationSummary {
  int station = 0;  // 1 to 3
  std::optional<int> node;
  std::string distance;  // as printed, empty when not given
  std::string peak_q;    // texts as printed, empty when unknown
  std::string peak_time;
  std::string max_depth;
  std::string max_velocity;
  // Attenuation, lag and celerity are given only for a peak.
  companion::PeakStatus peak_status = companion::PeakStatus::kGap;
  std::int64_t missing_q = 0;  // rows whose discharge is not printed
  std::optional<double> attenuation_qmax_pct;
  std::optional<double> attenuation_first_pct;
  std::optional<double> lag_s;
  std::optional<double> peak_celerity_ms;
  std::optional<double> volume_m3;
  std::optional<double> flood_volume_m3;
  std::optional<double> continuity_pct;
  std::optional<double> kinematic_peak_ms;  // dQ/dA at the depth of the peak's row
  // Where the discharges begin to swing with the scheme's oscillation
  // (companion::OscillationDetector), in seconds.
  std::optional<double> oscillating_from_s;
};

struct RunSummary {
  std::string file;
  std::array<StationSummary, 3> stations;
  std::optional<double> kinematic_celerity_ms;  // dQ/dA at hn, Manning
  std::optional<double> dynamic_plus_ms;        // U0 + C0
  std::optional<double> dynamic_minus_ms;       // U0 - C0
  // U0 +- sqrt(g A/T) at hn, T the top width: the section's own celerity
  // (C0 = sqrt(g hn) is that of a rectangle).
  std::optional<double> dynamic_section_plus_ms;
  std::optional<double> dynamic_section_minus_ms;
  companion::Ending ending = companion::Ending::kCut;
  std::string last_time;  // of the last row, as printed
  std::int64_t rows = 0;
  bool outlasted_wave = false;
  int reference = 1;  // the station lags and attenuation are taken from
  // The earliest oscillation of any station, and that station.
  std::optional<double> oscillating_from_s;
  int oscillating_station = 0;
  // The time of the first row holding a value that is not a number (NaN or
  // an infinity) at any station, as printed; empty when none does.
  std::string not_a_number_from;
  // B, m, Jf, n, hn, LT, Qo, QMAX, DT, NDIV as the header page prints them,
  // empty where not given.
  std::array<std::string, 10> run_data;
};

// dQ/dA of Manning's uniform flow at depth hn for the trapezoid (B, m):
// with A = (B + m h) h, T = B + 2 m h, P = B + 2 h sqrt(1 + m^2) and
// R = A / P, Q = A R^(2/3) sqrt(Jf) / n gives
//   dQ/dA = V * (5/3 - (2/3) * R * 2 sqrt(1 + m^2) / T),
// V the Manning velocity at hn. Nothing for a section without top width.
std::optional<double> KinematicCelerity(float B, float m, float Jf, float n, float hn);

// sqrt(g A/T) at depth h for the trapezoid (B, m): the celerity of a small
// gravity wave on the section's hydraulic depth A/T. Nothing for a section
// without top width.
std::optional<double> SectionWaveCelerity(float B, float m, float h);

class SummaryBuilder {
 public:
  SummaryBuilder(std::string file, const companion::ResultsHeader& header);
  void Add(const companion::Row& row);
  RunSummary Finish(const companion::ReadResult& read);

 private:
  struct Track {
    std::optional<std::int64_t> peak_q, max_h, max_u;  // scaled by 1000
    std::string peak_q_text, peak_time_text, max_h_text, max_u_text;
    std::optional<std::int64_t> peak_h;     // the depth in the peak's row
    std::optional<std::int64_t> peak_time;  // hundredths of a second
    Int128 volume = 0;                      // hundredths * thousandths * 2
    Int128 flood = 0;                       // over the event
    Int128 flood_tail = 0;                  // since the last departing row, not yet in it
    bool event_begun = false;
    bool event_open = false;  // summing the tail that follows the last departing row
    bool previous_departs = false;
    bool volume_complete = true;  // no gap in the rows
    std::optional<std::int64_t> last_q;
    // Where the largest discharge stands, for its status.
    companion::LargestPlace place;
    bool after_pending = false;  // the row after the largest not read yet
    bool previous_known = false;
    std::int64_t missing_q = 0;
    // The scheme's oscillation in the discharges, on hundredths of a second
    // and thousandths of m3/s; nothing without Qo and QMAX.
    std::optional<companion::OscillationDetector> swings;
  };
  std::string file_;
  const companion::ResultsHeader& header_;
  std::optional<std::int64_t> Qo_, QMAX_;  // thousandths
  std::array<Track, 3> tracks_;
  std::optional<std::int64_t> previous_time_;  // hundredths
  std::array<std::optional<std::int64_t>, 3> previous_q_;
  bool any_row_ = false;
  std::int64_t rows_ = 0;
  std::string not_a_number_from_;
};

}  // namespace floodwave::plot
