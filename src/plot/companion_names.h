// What floodwave-plot takes from the library both companions share, by the
// names the plot's code uses.
#pragma once

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"

namespace floodwave::plot {

using companion::CsvCell;
using companion::Ending;
using companion::EndingName;
using companion::EndingText;
using companion::Field;
using companion::FieldValue;
using companion::Note;
using companion::OutputFile;
using companion::ReadResult;
using companion::ReadResultsFile;
using companion::ResultsHeader;
using companion::Row;
using companion::RowHandlers;

}  // namespace floodwave::plot
