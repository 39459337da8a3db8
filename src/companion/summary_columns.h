// The columns of the summary CSV, in their order: the one table that
// floodwave-plot writes the header and every line by and floodwave-study
// reads them back by. Renaming a column here renames it for both; the names
// are also what users' scripts read, and a test holds them to the list the
// manual page gives.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace floodwave::companion {

enum class SummaryColumn {
  kFile,
  kStation,
  kNode,
  kDistance,
  kPeakDischarge,
  kPeakTime,
  kMaxDepth,
  kMaxVelocity,
  kAttenuationQmax,
  kAttenuationFirst,
  kLag,
  kPeakCelerity,
  kKinematicCelerity,
  kDynamicCelerityPlus,
  kDynamicCelerityMinus,
  kVolume,
  kFloodVolume,
  kContinuity,
  kEnding,
  kLastTime,
  kPeakStatus,
  // The run's data as its header page prints them, so that the summaries
  // of many runs make one table without joining.
  kB,
  km,
  kJf,
  kn,
  khn,
  kLT,
  kQo,
  kQMAX,
  kDT,
  kNDIV,
  kKinematicCelerityPeak,
  kDynamicCeleritySectionPlus,
  kDynamicCeleritySectionMinus,
  kOscillatingFrom,
};

inline constexpr std::size_t kSummaryColumnCount = 35;

// The columns up to the last time were there from the first version; a
// summary without the later ones is still read, with those cells empty.
inline constexpr std::size_t kRequiredSummaryColumns = 20;

// Indexed by SummaryColumn.
inline constexpr std::array<std::string_view, kSummaryColumnCount> kSummaryColumnNames = {
    "file",
    "station",
    "node",
    "distance_m",
    "peak_discharge_m3s",
    "peak_time_s",
    "max_depth_m",
    "max_velocity_ms",
    "attenuation_qmax_pct",
    "attenuation_first_pct",
    "lag_s",
    "peak_celerity_ms",
    "kinematic_celerity_ms",
    "dynamic_celerity_plus_ms",
    "dynamic_celerity_minus_ms",
    "volume_m3",
    "flood_volume_m3",
    "continuity_pct",
    "ending",
    "last_time_s",
    "peak_status",
    "B_m",
    "m",
    "Jf",
    "n",
    "hn_m",
    "LT_m",
    "Qo_m3s",
    "QMAX_m3s",
    "DT_s",
    "NDIV",
    "kinematic_celerity_peak_ms",
    "dynamic_celerity_section_plus_ms",
    "dynamic_celerity_section_minus_ms",
    "oscillating_from_s"};

constexpr std::size_t IndexOf(SummaryColumn column) { return static_cast<std::size_t>(column); }
constexpr std::string_view NameOf(SummaryColumn column) { return kSummaryColumnNames[IndexOf(column)]; }

// A line of the summary, its cells as they stand in the CSV (unquoted).
using SummaryCells = std::array<std::string, kSummaryColumnCount>;

// The station's columns, from kStation to kContinuity: what a study keeps
// of each summary line (the file, ending and last time are the study's
// own columns, from the run's status).
inline constexpr SummaryColumn kFirstStudyColumn = SummaryColumn::kStation;
inline constexpr SummaryColumn kLastStudyColumn = SummaryColumn::kContinuity;
inline constexpr std::size_t kStudyColumnCount = IndexOf(kLastStudyColumn) - IndexOf(kFirstStudyColumn) + 1;

// The figures drawn against the varied parameters: every station column
// from the peak discharge on (not where the station lies), counted from
// kFirstStudyColumn.
inline constexpr std::size_t kFirstFigure =
    IndexOf(SummaryColumn::kPeakDischarge) - IndexOf(kFirstStudyColumn);

// The names of the study's columns, in order.
inline constexpr std::array<std::string_view, kStudyColumnCount> kStudyColumnNames = [] {
  std::array<std::string_view, kStudyColumnCount> names{};
  for (std::size_t k = 0; k < kStudyColumnCount; ++k)
    names[k] = kSummaryColumnNames[IndexOf(kFirstStudyColumn) + k];
  return names;
}();

}  // namespace floodwave::companion
