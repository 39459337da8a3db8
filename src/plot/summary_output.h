// The summary written out: an aligned table for the terminal, and CSV with
// one line per station and file and fixed column names, for gathering many
// runs into one table.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "companion/summary_csv.h"
#include "plot/summary.h"

namespace floodwave::plot {

// The CSV lines of one run, each with its line end, under the header
// companion::SummaryCsvHeader() gives.
std::string SummaryCsvRows(const RunSummary& run);

// The table of one run: a line on how it ended, the station figures, the
// theoretical celerities.
std::string SummaryTable(const RunSummary& run);

// The notes on the run's figures, one per station with missing discharges,
// without the file's name or a line end.
std::vector<std::string> SummaryNotes(const RunSummary& run);

}  // namespace floodwave::plot
