// The figure: three panels over one time axis (discharge, depth,
// velocity), one line per station and results file, the inflow hydrograph
// of the header as a dashed reference, each station's peak marked with its
// printed value and time, how each run ended, a title and a legend. Drawn
// as SVG.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"
#include "plot/decimator.h"
#include "plot/loop_trace.h"

namespace floodwave::plot {

// Series of a run's decimator: Q, H, U of station 1, then 2, then 3.
inline constexpr int kSeriesPerRun = 9;

// A station's peak discharge as the rows print it.
struct StationPeak {
  double t = 0;
  double q = 0;
  std::string t_text, q_text;
};

// Follows the discharges of the three stations row by row and keeps where
// the largest of each was printed (the row the summary's peak status
// judges: the command marks it only where that status is a peak).
class PeakTracker {
 public:
  void Add(const companion::Row& row);
  std::array<std::optional<StationPeak>, 3> Largest() const;

 private:
  struct Station {
    std::optional<std::int64_t> largest;
    std::optional<StationPeak> at;  // nothing when the row has no printed time
  };
  std::array<Station, 3> stations_;
};

struct PlottedRun {
  std::string name;  // as the user named the file
  const companion::ResultsHeader* header = nullptr;
  const Decimator* data = nullptr;
  companion::Ending ending = companion::Ending::kCut;
  std::optional<double> last_time;  // of the last row
  std::string last_time_text;
  std::array<std::optional<StationPeak>, 3> peaks;  // marked: the real peaks alone
  const std::array<LoopTrace, 3>* loops = nullptr;  // the stations' loops, with --loop
  // Where the run went wrong without a run check stopping it: its
  // discharges oscillate from this time (s), its rows hold values that
  // are not numbers from this printed time.
  std::optional<double> oscillating_from;
  std::string not_a_number_from;
};

// What the figure shows: the stretch of time (from 0 to the end of the
// longest run unless given), and the stage (the water level above the bed
// at the downstream end) in place of the depth; with `loop`, the loop
// rating in place of the hydrographs.
struct FigureOptions {
  std::optional<double> from, to;
  bool stage = false;
  bool loop = false;
};

// The SVG document. Anything the figure leaves out for want of a value
// (the inflow without Qo, distances without DX) is added to `notes`.
std::string DrawFigure(std::span<const PlottedRun> runs, const FigureOptions& window,
                       std::vector<std::string>& notes);

// A time as the options give it: seconds ("1800", "1800.5") or hours and
// minutes ("1:30"); nothing when it is neither or negative.
std::optional<double> ParseTime(std::string_view text);

// "1:30" for 5400 s: the label of a time axis in hours.
std::string HoursMinutes(double seconds);

}  // namespace floodwave::plot
