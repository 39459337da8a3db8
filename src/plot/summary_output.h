// The summary written out: an aligned table for the terminal, and CSV with
// one line per station and file and fixed column names, for gathering many
// runs into one table.
#pragma once

#include <span>
#include <string>

#include "plot/summary.h"

namespace floodwave::plot {

// The CSV header line, without its line end.
std::string SummaryCsvHeader();
// The CSV lines of one run, each with its line end.
std::string SummaryCsvRows(const RunSummary& run);

// The table of one run: a line on how it ended, the station figures, the
// theoretical celerities.
std::string SummaryTable(const RunSummary& run);

}  // namespace floodwave::plot
