// A study table and its defaults, read and checked as tables: the header
// names columns of answers, each row has as many fields as the header, and
// every answer comes from the table or from the defaults. What a cell says
// is not looked at here; the row check does that.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/answer_columns.h"

namespace floodwave::study {

// Where a table is not one: file, 1-based line and column (0: the whole
// line), and what is wrong.
struct TableError {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string what;
};

// "file:line:column: what" (or "file:line: what", "file: what").
std::string Describe(const TableError& error);

struct TableRow {
  std::size_t line = 0;  // its line in the file
  std::vector<std::string> fields;
};

// Columns whose names begin so are the user's own (a scenario's name, a
// case number): carried to the study's tables as they are, never read.
inline constexpr std::string_view kLabelPrefix = "label_";

struct Table {
  std::string file;
  std::size_t header_line = 0;
  std::vector<Column> columns;             // the answer columns, in their order
  std::vector<std::size_t> column_fields;  // the field of each answer column
  std::vector<std::string> labels;         // the label columns, in their order
  std::vector<std::size_t> label_fields;
  std::size_t fields = 0;  // of the header, and so of every row
  std::vector<TableRow> rows;
};

// Reads a whole table. `file` names it in messages. Empty lines are passed
// over. Fails on a malformed header or row; a table without rows is still
// a table (the caller decides whether that is an error).
struct TableOrError {
  std::optional<Table> table;
  TableError error;
};
TableOrError ReadTable(const std::string& file, std::istream& in);

// The study: the table with the defaults merged in. Refuses a table without
// rows, a defaults file with other than one row, DT beside DT_FRACTION in
// one file, and an answer found in neither.
struct Study {
  Table table;
  // For each column: its index in the table's rows, if the table has it.
  std::array<std::optional<std::size_t>, kColumnCount> index{};
  // For each column the table lacks: the default's text, if any.
  std::array<std::optional<std::string>, kColumnCount> defaults{};
  // The columns whose value the table gives (the ones a study varies).
  bool FromTable(Column c) const { return index[static_cast<std::size_t>(c)].has_value(); }
  RowCells CellsOf(const TableRow& row) const;
  // The label columns: the table's, then those of the defaults it lacks
  // (each with its one value).
  std::vector<std::string> labels;
  std::vector<std::optional<std::size_t>> label_index;
  std::vector<std::string> label_defaults;
  std::vector<std::string> LabelsOf(const TableRow& row) const;
};

struct StudyOrError {
  std::optional<Study> study;
  TableError error;
};
StudyOrError MergeDefaults(Table table, std::optional<Table> defaults);

}  // namespace floodwave::study
