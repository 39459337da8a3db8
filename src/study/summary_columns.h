// The columns of a run's summary that a study keeps, by the names the
// summary program writes them under (its file name, ending and last time
// are the study's own columns, from the run's status).
#pragma once

#include <array>
#include <string_view>

namespace floodwave::study {

inline constexpr std::array<std::string_view, 17> kSummaryColumns = {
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
    "continuity_pct"};

// The figures drawn against the varied parameters: every summary figure
// but where the station lies.
inline constexpr std::size_t kFirstFigure = 3;

}  // namespace floodwave::study
