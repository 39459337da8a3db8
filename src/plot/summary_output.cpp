/*
 * Turns a RunSummary into CSV lines, an aligned terminal table and notes for standard error.
 * Figures fills one row of summary cells per station, and both SummaryCsvRows and SummaryTable
 * read from it, so a figure has the same text in both. The table shows the sixteen cells named in
 * kTableColumns, one line per station, under a heading row and a unit row, with every column
 * padded to its widest entry. SummaryNotes reads the station summaries directly and returns notes
 * and warnings in a fixed order.
 */
#include "plot/summary_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "companion/summary_csv.h"

namespace floodwave::plot {
namespace {

// An absent value gives an empty cell. An exact negative zero prints as 0.00 rather than -0.00,
// but a small negative that rounds to zero keeps its sign.
std::string Fixed(const std::optional<double>& v, int decimals) {
  if (!v) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *v == 0 ? 0.0 : *v);
  return text;
}

// Empty when the node was not given, like every other unknown cell.
std::string Node(const std::optional<int>& node) { return node ? std::to_string(*node) : std::string(); }

using companion::SummaryCells;
using Col = companion::SummaryColumn;

// A line of the summary of one station: the cells of the summary CSV,
// shared by the CSV and the table; empty where not known or not applicable.
SummaryCells Figures(const RunSummary& run, const StationSummary& st) {
  SummaryCells c;
  // Gives a reference into c at the column's index, so each assignment below writes the cell in
  // place.
  auto cell = [&c](Col column) -> std::string& { return c[companion::IndexOf(column)]; };
  cell(Col::kFile) = run.file;
  cell(Col::kStation) = std::to_string(st.station);
  cell(Col::kNode) = Node(st.node);
  cell(Col::kDistance) = st.distance;
  cell(Col::kPeakDischarge) = st.peak_q;
  cell(Col::kPeakTime) = st.peak_time;
  cell(Col::kMaxDepth) = st.max_depth;
  cell(Col::kMaxVelocity) = st.max_velocity;
  cell(Col::kAttenuationQmax) = Fixed(st.attenuation_qmax_pct, 2);
  cell(Col::kAttenuationFirst) = Fixed(st.attenuation_first_pct, 2);
  cell(Col::kLag) = Fixed(st.lag_s, 2);
  cell(Col::kPeakCelerity) = Fixed(st.peak_celerity_ms, 3);
  cell(Col::kKinematicCelerity) = Fixed(run.kinematic_celerity_ms, 3);
  cell(Col::kDynamicCelerityPlus) = Fixed(run.dynamic_plus_ms, 3);
  cell(Col::kDynamicCelerityMinus) = Fixed(run.dynamic_minus_ms, 3);
  cell(Col::kVolume) = Fixed(st.volume_m3, 1);
  cell(Col::kFloodVolume) = Fixed(st.flood_volume_m3, 1);
  cell(Col::kContinuity) = Fixed(st.continuity_pct, 2);
  cell(Col::kEnding) = EndingName(run.ending);
  cell(Col::kLastTime) = run.last_time;
  cell(Col::kPeakStatus) = companion::PeakStatusName(st.peak_status);
  cell(Col::kKinematicCelerityPeak) = Fixed(st.kinematic_peak_ms, 3);
  cell(Col::kDynamicCeleritySectionPlus) = Fixed(run.dynamic_section_plus_ms, 3);
  cell(Col::kDynamicCeleritySectionMinus) = Fixed(run.dynamic_section_minus_ms, 3);
  cell(Col::kOscillatingFrom) = Fixed(st.oscillating_from_s, 2);
  // The ten run_data texts go into consecutive cells from kB's index on, so the columns from kB
  // must follow run_data's order: B, m, Jf, n, hn, LT, Qo, QMAX, DT, NDIV.
  for (std::size_t k = 0; k < run.run_data.size(); ++k) c[companion::IndexOf(Col::kB) + k] = run.run_data[k];
  return c;
}

// The station part of the table: its headings and the CSV column each shows.
struct TableColumn {
  const char* heading;
  const char* unit;
  Col figure;
};
// The table's column order; the count of 16 must equal the number of entries.
constexpr std::array<TableColumn, 16> kTableColumns = {{{"station", "", Col::kStation},
                                                        {"node", "", Col::kNode},
                                                        {"x", "m", Col::kDistance},
                                                        {"peak Q", "m3/s", Col::kPeakDischarge},
                                                        {"at T", "s", Col::kPeakTime},
                                                        {"status", "", Col::kPeakStatus},
                                                        {"max H", "m", Col::kMaxDepth},
                                                        {"max U", "m/s", Col::kMaxVelocity},
                                                        {"atten. QMAX", "%", Col::kAttenuationQmax},
                                                        {"atten. ref.", "%", Col::kAttenuationFirst},
                                                        {"lag", "s", Col::kLag},
                                                        {"celerity", "m/s", Col::kPeakCelerity},
                                                        {"dQ/dA at peak", "m/s", Col::kKinematicCelerityPeak},
                                                        {"volume", "m3", Col::kVolume},
                                                        {"flood volume", "m3", Col::kFloodVolume},
                                                        {"continuity", "%", Col::kContinuity}}};

}  // namespace

std::string SummaryCsvRows(const RunSummary& run) {
  std::string out;
  // Each of the three stations gets a line, even one whose figures are all empty.
  for (const StationSummary& st : run.stations) out += companion::SummaryCsvLine(Figures(run, st));
  return out;
}

std::string SummaryTable(const RunSummary& run) {
  // A normal ending reads "last row at T = 3600.00 s"; any other ending reads "after T = ...",
  // because the run stopped there.
  std::string out = run.file + ": " + std::string(EndingText(run.ending));
  out += run.last_time.empty()
             ? std::string(", time of the last row not given")
             : (run.ending == companion::Ending::kNormal ? ", last row at T = " : " after T = ") +
                   run.last_time + " s";
  // For example, "(1 row)" but "(2 rows)".
  out += " (" + std::to_string(run.rows) + (run.rows == 1 ? " row)\n" : " rows)\n");

  // Row 0 holds the headings, row 1 the units, and each following row one station.
  std::vector<std::array<std::string, kTableColumns.size()>> cells;
  std::array<std::string, kTableColumns.size()> heading, unit;
  for (std::size_t c = 0; c < kTableColumns.size(); ++c) {
    heading[c] = kTableColumns[c].heading;
    unit[c] = kTableColumns[c].unit;
  }
  cells.push_back(heading);
  cells.push_back(unit);
  for (const StationSummary& st : run.stations) {
    const SummaryCells f = Figures(run, st);
    std::array<std::string, kTableColumns.size()> line;
    for (std::size_t c = 0; c < kTableColumns.size(); ++c) {
      const std::string& v = f[companion::IndexOf(kTableColumns[c].figure)];
      // An empty cell shows as "-", so a missing figure still fills its column.
      line[c] = v.empty() ? "-" : v;
    }
    cells.push_back(line);
  }
  // Each column's width is its longest text over the headings, the units and every station row.
  std::array<std::size_t, kTableColumns.size()> width{};
  for (const auto& line : cells) {
    for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  }
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      // Right-aligns each cell. A column of width 6 holding "12.5" gets 2 spaces of padding plus 2
      // of separation; the first column gets no separation.
      text += std::string(width[c] - line[c].size() + (c == 0 ? 0 : 2), ' ');
      text += line[c];
    }
    out += text + "\n";
  }
  // Three decimals with the unit, or "-" when the celerity could not be computed.
  auto shown = [](const std::optional<double>& v) { return v ? Fixed(v, 3) + " m/s" : std::string("-"); };
  out += "celerities of the initial uniform flow: kinematic dQ/dA at hn " + shown(run.kinematic_celerity_ms) +
         ", dynamic U0 + C0 " + shown(run.dynamic_plus_ms) + ", U0 - C0 " + shown(run.dynamic_minus_ms) +
         " (C0 = sqrt(g hn), a rectangle's), with the section's sqrt(g A/T) " +
         shown(run.dynamic_section_plus_ms) + ", " + shown(run.dynamic_section_minus_ms) + "\n";
  out += "reference station (the most upstream): " + std::to_string(run.reference) + "\n";
  if (run.oscillating_from_s) {
    out += "unstable: the discharges oscillate from T = " + Fixed(run.oscillating_from_s, 2) +
           " s (station " + std::to_string(run.oscillating_station) +
           "): the time step is too long for this grid; no peak is taken from the oscillation\n";
  }
  if (!run.not_a_number_from.empty()) {
    out += "unstable: values that are not numbers from T = " + run.not_a_number_from + " s\n";
  }
  // reference is 1-based and must be between 1 and 3. When the reference station has no continuity
  // figure, no station's continuity can be compared, so the table says why.
  if (!run.stations[static_cast<std::size_t>(run.reference - 1)].continuity_pct) {
    out +=
        "continuity: not computed (the wave had not passed every station by the last row, or rows have "
        "gaps)\n";
  }
  return out;
}

std::vector<SummaryNote> SummaryNotes(const RunSummary& run) {
  std::vector<SummaryNote> notes;
  for (const StationSummary& st : run.stations) {
    // Only stations with at least one unprinted discharge get a note.
    if (st.missing_q == 0) continue;
    std::string note = "station " + std::to_string(st.station) + ": " + std::to_string(st.missing_q) +
                       (st.missing_q == 1 ? " row" : " rows") +
                       " without a printed discharge (asterisks or NaN)";
    // With kGap the peak cannot be told from a gap, so the figures that depend on the peak are
    // left out.
    if (st.peak_status == companion::PeakStatus::kGap) {
      note +=
          "; its largest discharge is next to a missing cell, so no attenuation, lag or celerity is given";
    }
    notes.push_back({"note", note});
  }
  // Oscillation warnings follow all the missing-discharge notes, and continuity warnings come
  // last, so the order is the same for every run.
  for (const StationSummary& st : run.stations) {
    if (!st.oscillating_from_s) continue;
    notes.push_back(
        {"warning", "station " + std::to_string(st.station) +
                        ": the discharges oscillate from T = " + Fixed(st.oscillating_from_s, 2) +
                        " s: the time step is too long for this grid (a shorter DT, or a coarser grid, "
                        "is stable)"});
  }
  for (const StationSummary& st : run.stations) {
    // The negated comparison keeps a NaN continuity from warning. For example, -1.5 % warns
    // because 1.5 > 1.0, but exactly 1.00 % does not.
    if (!st.continuity_pct || !(std::fabs(*st.continuity_pct) > kContinuityWarningPercent)) continue;
    notes.push_back({"warning", "station " + std::to_string(st.station) +
                                    ": its flood volume differs from station " +
                                    std::to_string(run.reference) + "'s by " + Fixed(st.continuity_pct, 2) +
                                    " %, more than " + Fixed(kContinuityWarningPercent, 0) + " %"});
  }
  return notes;
}

}  // namespace floodwave::plot
