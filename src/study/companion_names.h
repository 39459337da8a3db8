// What floodwave-study takes from the library both companions share, by the
// names the study's code uses.
#pragma once

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"

namespace floodwave::study {

using companion::CsvCell;
using companion::CsvFields;
using companion::Ending;
using companion::kFirstFigure;
using companion::kStudyColumnCount;
using companion::kStudyColumnNames;
using companion::kTailBytes;
using companion::ReadRunEnding;
using companion::RunEnding;
using companion::SplitCsvLine;

}  // namespace floodwave::study
