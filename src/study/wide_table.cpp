/*
 * Reshapes study.csv into one row per run by reading it line by line. Columns before the header's
 * "station" column belong to the run, those after it to a station. Consecutive lines with the same
 * first cell make up one run, whose station cells are collected until the first cell changes.
 * flush then writes the run's cells and kStations blocks, empty for a station not seen. A
 * malformed line ends the write with a message giving its line number.
 */
#include "study/wide_table.h"

#include <fstream>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"

namespace floodwave::study {
namespace {

std::string Joined(const std::vector<std::string>& cells, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) text += (k == from ? "" : ",") + companion::CsvCell(cells[k]);
  return text;
}

}  // namespace

bool WriteWideTable(const std::filesystem::path& study_csv, companion::OutputFile& wide, std::ostream& err) {
  std::ifstream in(study_csv, std::ios::binary);
  std::string line;
  const auto not_a_table = [&](std::size_t number) {
    err << "floodwave-study: " << study_csv.string() << ":" << number << ": not a study's table\n";
    return false;
  };
  if (!in || !std::getline(in, line)) return not_a_table(1);
  const std::vector<std::string> header = companion::SplitCsvLine(line).fields;
  std::size_t station = 0;
  while (station < header.size() && header[station] != "station") ++station;
  // Station must be present and at index 2 or later: "run,label_x,station,node" gives 2.
  if (station < 2 || station == header.size()) return not_a_table(1);
  const std::size_t station_columns = header.size() - station - 1;

  std::string text = Joined(header, 0, station);
  for (int s = 1; s <= kStations; ++s) {
    for (std::size_t k = station + 1; k < header.size(); ++k)
      text += "," + companion::CsvCell(header[k] + "_" + std::to_string(s));
  }
  wide.Write(text + "\n");

  // The run being put together: its own cells, and each station's.
  std::vector<std::string> run;
  std::vector<std::vector<std::string>> stations(kStations);
  const auto flush = [&] {
    if (run.empty()) return;
    std::string row = Joined(run, 0, station);
    for (const std::vector<std::string>& cells : stations) {
      for (std::size_t k = 0; k < station_columns; ++k)
        row += "," + (cells.empty() ? "" : companion::CsvCell(cells[k]));
    }
    wide.Write(row + "\n");
    run.clear();
    for (auto& cells : stations) cells.clear();
  };
  std::size_t number = 1;
  while (std::getline(in, line)) {
    ++number;
    const companion::CsvFields split = companion::SplitCsvLine(line);
    // Every line must split cleanly into exactly the header's width.
    if (split.bad_column > 0 || split.fields.size() != header.size()) return not_a_table(number);
    // A change of the first cell starts a new run, whose own cells come from its first line. A run
    // split by another run's lines would make two rows.
    if (run.empty() || split.fields[0] != run[0]) {
      flush();
      run = split.fields;
    }
    const std::string& at = split.fields[station];
    // A line without a station counts toward its run but fills no block.
    if (at.empty()) continue;  // a run without a summary
    // Only one digit from 1 to kStations is taken; "4" or "10" fails the table.
    if (at.size() != 1 || at[0] < '1' || at[0] > '0' + kStations) return not_a_table(number);
    // '3' selects index 2; a station seen twice keeps its later line.
    stations[at[0] - '1'].assign(split.fields.begin() + station + 1, split.fields.end());
  }
  // The last run has no next line to flush it. A table with only a header writes only the wide
  // header.
  flush();
  return true;
}

}  // namespace floodwave::study
