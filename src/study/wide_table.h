// The study's table one row per run (gather --wide): the run's columns as
// study.csv has them, then each station's columns, the station's number
// appended to their names (peak_discharge_m3s_3). Made from study.csv as
// written, a run at a time (a run's lines are consecutive there), so that
// it is study.csv reshaped and memory stays bounded.
#pragma once

#include <filesystem>
#include <ostream>

#include "companion/output_file.h"

namespace floodwave::study {

inline constexpr int kStations = 3;

// False, with a message, when `study_csv` cannot be read as a study's table.
bool WriteWideTable(const std::filesystem::path& study_csv, companion::OutputFile& wide, std::ostream& err);

}  // namespace floodwave::study
