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

// A continuity error beyond this, in percent, is warned of: the scheme
// keeps the volume far better on any grid worth summarising.
inline constexpr double kContinuityWarningPercent = 1.0;

// What the summary says on standard error about the run's figures: a note
// per station with missing discharges, a warning per station whose flood
// volume misses the reference station's by more than
// kContinuityWarningPercent. Without the file's name or a line end.
struct SummaryNote {
  const char* kind;  // "note" or "warning"
  std::string text;
};
std::vector<SummaryNote> SummaryNotes(const RunSummary& run);

}  // namespace floodwave::plot
