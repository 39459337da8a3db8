// The rows of a results file as CSV: one line per row and station, the
// numbers copied as printed; a value the file does not give (asterisks,
// NaN, Infinity) is an empty cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"

namespace floodwave::plot {

class RowCsvWriter {
 public:
  // With `with_file`, every line begins with the file's name.
  RowCsvWriter(companion::OutputFile& out, bool with_file);
  void Begin(std::string_view file, const companion::ResultsHeader& header);
  void Add(const companion::Row& row);

 private:
  companion::OutputFile& out_;
  bool with_file_;
  std::string prefix_;                  // "file," or empty
  std::array<std::string, 3> station_;  // "1,51,2500.000," and so on
  std::string line_;
};

}  // namespace floodwave::plot
