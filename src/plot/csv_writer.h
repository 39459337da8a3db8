// The rows of a results file as CSV: one line per row and station, the
// numbers copied as printed; a value the file does not give (asterisks,
// NaN, Infinity) is an empty cell.
#pragma once

#include <string>
#include <string_view>

#include "plot/output_file.h"
#include "plot/results_header.h"
#include "plot/results_reader.h"

namespace floodwave::plot {

// A CSV cell: quoted when it holds a comma, a quote or a line end.
std::string CsvCell(std::string_view text);

class RowCsvWriter {
 public:
  // With `with_file`, every line begins with the file's name.
  RowCsvWriter(OutputFile& out, bool with_file);
  void Begin(std::string_view file, const ResultsHeader& header);
  void Add(const Row& row);

 private:
  OutputFile& out_;
  bool with_file_;
  std::string prefix_;                 // "file," or empty
  std::array<std::string, 3> station_; // "1,51,2500.000," and so on
  std::string line_;
};

}  // namespace floodwave::plot
