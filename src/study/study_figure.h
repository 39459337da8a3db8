// The figure of a study: each summary figure (rows of panels) against each
// parameter the study varies (columns of panels), one point per station and
// run, from study.csv. Runs stopped by a run check are drawn as open
// points; refused, failed, interrupted and missing runs are marked with a
// cross under the axis at their parameter's value, never dropped. Suspect
// runs (a reason in the suspect column, taken as it is written) are drawn
// apart as squares, left out of the axes' ranges (at the panel's edge when
// beyond them, under the axis when they have no finite value), with their
// reasons in the legend.
//
// Points are placed on a grid of cells a marker wide, and a cell is drawn
// once per kind of point: the figure and the memory it takes stay the same
// size whatever the number of runs. study.csv is read twice (ranges, then
// points), never held.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "companion/output_file.h"

namespace floodwave::study {

// `parameters` are the parameter columns of study.csv; those with more than
// one value get a column of panels. The figure is written to `svg`, to be
// committed by the caller. False, with a message, when study.csv cannot be
// read.
bool DrawStudy(const std::filesystem::path& study_csv, companion::OutputFile& svg,
               const std::vector<std::string>& parameters, std::ostream& err);

// The same into the file `svg`, replacing it. False, with a message, when a
// file cannot be read or written.
bool DrawStudy(const std::filesystem::path& study_csv, const std::filesystem::path& svg,
               const std::vector<std::string>& parameters, std::ostream& err);

}  // namespace floodwave::study
