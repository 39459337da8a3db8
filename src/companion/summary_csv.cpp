/*
 * Writes and reads the summary CSV whose columns are given by kSummaryColumnNames.
 * SummaryCsvHeader joins the names with commas. SummaryCsvLine joins the cells, each passed
 * through CsvCell, and ends the line with a line feed. ReadSummaryCsv splits the text into lines
 * and maps each table column to its position in the header once. It then copies each data line's
 * fields into a SummaryCells by that map, and stops at the first problem it reports.
 */
#include "companion/summary_csv.h"

#include <cstddef>

#include "companion/csv.h"

namespace floodwave::companion {

// The names are joined as they are, without CsvCell, and with no line end.
std::string SummaryCsvHeader() {
  std::string line;
  for (const std::string_view name : kSummaryColumnNames) {
    if (!line.empty()) line += ',';
    line += name;
  }
  return line;
}

std::string SummaryCsvLine(const SummaryCells& cells) {
  std::string line;
  // The comma goes before every cell but the first, so N cells give N-1 commas.
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) line += ',';
    line += CsvCell(cells[k]);
  }
  return line + '\n';
}

std::optional<std::vector<SummaryCells>> ReadSummaryCsv(std::string_view text, std::string& problem) {
  std::vector<std::string_view> lines;
  // A last line without '\n' still counts, and a final '\n' adds no empty line: "a\nb\n" gives "a"
  // and "b", while "a\n\nb" gives "a", "" and "b".
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  if (lines.empty()) {
    problem = "empty";
    return std::nullopt;
  }
  const CsvFields header = SplitCsvLine(lines[0]);
  // index[j] is where table column j stands in the header; the header's field count marks an
  // absent column.
  std::array<std::size_t, kSummaryColumnCount> index{};
  for (std::size_t j = 0; j < kSummaryColumnCount; ++j) {
    std::size_t k = 0;
    while (k < header.fields.size() && header.fields[k] != kSummaryColumnNames[j]) ++k;
    if (k == header.fields.size() && j >= kRequiredSummaryColumns) {
      index[j] = k;  // no such column: its cells stay empty
      continue;
    }
    // Only a column before kRequiredSummaryColumns gets here, and the first one missing in table
    // order is the one reported.
    if (k == header.fields.size()) {
      problem = "line 1: no column " + std::string(kSummaryColumnNames[j]);
      return std::nullopt;
    }
    index[j] = k;
  }
  std::vector<SummaryCells> rows;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    // A lone "\r" is the blank line of a file with CRLF line ends.
    if (lines[n].empty() || lines[n] == "\r") continue;
    const CsvFields fields = SplitCsvLine(lines[n]);
    if (fields.bad_column > 0) {
      problem = "line " + std::to_string(n + 1) + ": column " + std::to_string(fields.bad_column) +
                " is not a CSV field";
      return std::nullopt;
    }
    SummaryCells row;
    for (std::size_t j = 0; j < kSummaryColumnCount; ++j) {
      // A line with fewer fields than needed is accepted; the cells it lacks keep their default.
      if (index[j] < fields.fields.size()) row[j] = fields.fields[index[j]];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace floodwave::companion
