// The summary CSV written and read by the one table of its columns
// (summary_columns.h): floodwave-plot writes it, floodwave-study gathers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/summary_columns.h"

namespace floodwave::companion {

// The header line, without its line end.
std::string SummaryCsvHeader();
// One line, with its line end; each cell quoted where CSV needs it.
std::string SummaryCsvLine(const SummaryCells& cells);

// The lines of a summary, each cell put in its column by the header's
// names; a column the table does not know is ignored, one added after the
// first version may be missing. Nothing, with `problem` set, when another
// column of the table is missing (a summary written
// under other names) or a line is not CSV.
std::optional<std::vector<SummaryCells>> ReadSummaryCsv(std::string_view text, std::string& problem);

}  // namespace floodwave::companion
