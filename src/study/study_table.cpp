/*
 * Reads a parameter table from CSV and merges it with an optional one-row defaults table into a
 * Study. ReadTable checks that each header name is a known column or a label_ name and that none
 * repeats. It also checks that each row has as many fields as the header, and stops at the first
 * error with its file, line and column. MergeDefaults maps each column to a table field or a
 * default text, letting the table win, and demands every column, except that either DT or
 * DT_FRACTION suffices. CellsOf and LabelsOf then read a row through those maps.
 */
#include "study/study_table.h"

#include <algorithm>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"

namespace floodwave::study {
namespace {

// Strips spaces and tabs at both ends, and all-blank text gives empty; only header names are
// trimmed, while row fields are kept as written.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string KnownColumns() {
  std::string list;
  for (const std::string_view name : kColumnNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

TableOrError Failure(const std::string& file, std::size_t line, std::size_t column, std::string what) {
  return {std::nullopt, {file, line, column, std::move(what)}};
}

}  // namespace

// Gives "file:line:column: what"; a line of 0 drops both numbers, and a column of 0 drops the
// column, as in "t.csv:3: what".
std::string Describe(const TableError& error) {
  std::string text = error.file;
  if (error.line > 0) text += ":" + std::to_string(error.line);
  if (error.line > 0 && error.column > 0) text += ":" + std::to_string(error.column);
  return text + ": " + error.what;
}

TableOrError ReadTable(const std::string& file, std::istream& in) {
  Table table;
  table.file = file;
  std::string line;
  std::size_t number = 0;
  bool have_header = false;
  // number counts every line read, blank ones too, so an error points at the line in the file.
  while (std::getline(in, line)) {
    ++number;
    // A spreadsheet's CSV export may begin with a byte-order mark.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    // Blank lines, and lines holding only a carriage return, are skipped anywhere, including
    // before the header.
    if (line.empty() || line == "\r") continue;
    const companion::CsvFields split = companion::SplitCsvLine(line);
    if (split.bad_column > 0) {
      return Failure(file, number, split.bad_column,
                     "a quoted field that does not close "
                     "before the end of the line or a comma");
    }
    if (!have_header) {
      have_header = true;
      table.header_line = number;
      std::vector<std::string> names;
      for (std::size_t k = 0; k < split.fields.size(); ++k) {
        const std::string name = Trimmed(split.fields[k]);
        const std::optional<Column> column = ColumnNamed(name);
        // The label prefix alone is not a label: the name must be longer than the prefix.
        const bool label = name.size() > kLabelPrefix.size() && name.starts_with(kLabelPrefix);
        if (!column && !label) {
          return Failure(file, number, k + 1,
                         "unknown column \"" + name + "\" (the columns are " + KnownColumns() +
                             ", and label_NAME columns of your own)");
        }
        for (std::size_t j = 0; j < k; ++j) {
          if (names[j] == name) {
            return Failure(file, number, k + 1,
                           "column " + name + " given twice (first in column " + std::to_string(j + 1) + ")");
          }
        }
        names.push_back(name);
        // The field position k is kept beside each column and label, so rows can be read by
        // position later.
        if (column) {
          table.columns.push_back(*column);
          table.column_fields.push_back(k);
        } else {
          table.labels.push_back(name);
          table.label_fields.push_back(k);
        }
      }
      table.fields = names.size();
      continue;
    }
    if (split.fields.size() != table.fields) {
      // The reported column is one past the shorter count: with a four-field header, a two-field
      // row points at column 3 and a six-field row at column 5.
      const std::size_t column = std::min(split.fields.size(), table.fields) + 1;
      return Failure(file, number, column,
                     std::to_string(split.fields.size()) + " fields where the header has " +
                         std::to_string(table.fields));
    }
    table.rows.push_back({number, split.fields});
  }
  // Only a read error sets bad(); reaching end of file is the normal way out of the loop.
  if (in.bad()) return Failure(file, 0, 0, "cannot be read");
  if (!have_header) return Failure(file, number + 1, 1, "no header line: the file is empty");
  return {std::move(table), {}};
}

// Gives one text per label, in the order of labels (the table's, then those only the defaults
// give), from the row when the table has the column and from the defaults' text otherwise.
std::vector<std::string> Study::LabelsOf(const TableRow& row) const {
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    texts.push_back(label_index[k] ? row.fields[*label_index[k]] : label_defaults[k]);
  }
  return texts;
}

// The views point into row and into this Study's defaults, so both must outlive the cells; a
// column that has neither keeps whatever a default-constructed RowCells holds.
RowCells Study::CellsOf(const TableRow& row) const {
  RowCells cells;
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    if (index[k]) {
      cells[k] = std::string_view(row.fields[*index[k]]);
    } else if (defaults[k]) {
      cells[k] = std::string_view(*defaults[k]);
    }
  }
  return cells;
}

namespace {

// DT_FRACTION stands for DT: one file may not give both.
std::optional<TableError> BothTimeSteps(const Table& t) {
  // The error names the second of the two columns in header order.
  bool dt = false;
  for (std::size_t k = 0; k < t.columns.size(); ++k) {
    if (t.columns[k] == Column::DT || t.columns[k] == Column::DT_FRACTION) {
      if (dt) {
        return TableError{t.file, t.header_line, t.column_fields[k] + 1,
                          "DT_FRACTION stands for DT: give one of the two"};
      }
      dt = true;
    }
  }
  return std::nullopt;
}

}  // namespace

// Every check runs before the table is moved into the study, so the early errors can still use
// table.file.
StudyOrError MergeDefaults(Table table, std::optional<Table> defaults) {
  if (table.rows.empty()) {
    return {std::nullopt, {table.file, table.header_line, 0, "no rows below the header"}};
  }
  if (auto both = BothTimeSteps(table)) return {std::nullopt, *both};
  Study study;
  // index maps each column's number to its field position in the table's rows.
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    study.index[static_cast<std::size_t>(table.columns[k])] = table.column_fields[k];
  }
  for (std::size_t k = 0; k < table.labels.size(); ++k) {
    study.labels.push_back(table.labels[k]);
    study.label_index.push_back(table.label_fields[k]);
    study.label_defaults.emplace_back();
  }
  if (defaults) {
    if (defaults->rows.size() != 1) {
      const std::size_t line = defaults->rows.size() > 1 ? defaults->rows[1].line : 0;
      return {std::nullopt,
              {defaults->file, line, 0,
               "a defaults file has one row, this one has " + std::to_string(defaults->rows.size())}};
    }
    if (auto both = BothTimeSteps(*defaults)) return {std::nullopt, *both};
    const bool table_has_step = study.FromTable(Column::DT) || study.FromTable(Column::DT_FRACTION);
    for (std::size_t k = 0; k < defaults->columns.size(); ++k) {
      const Column column = defaults->columns[k];
      const bool step = column == Column::DT || column == Column::DT_FRACTION;
      // The table's own time step, either way given, replaces the default's.
      if (study.FromTable(column) || (step && table_has_step)) continue;
      study.defaults[static_cast<std::size_t>(column)] =
          defaults->rows.front().fields[defaults->column_fields[k]];
    }
    for (std::size_t k = 0; k < defaults->labels.size(); ++k) {
      // A label the table already has keeps the table's values; a label that only the defaults
      // give gets no field and a default text.
      if (std::find(study.labels.begin(), study.labels.end(), defaults->labels[k]) != study.labels.end())
        continue;
      study.labels.push_back(defaults->labels[k]);
      study.label_index.emplace_back();
      study.label_defaults.push_back(defaults->rows.front().fields[defaults->label_fields[k]]);
    }
  }
  // Every column but the time-step pair must come from the table or the defaults.
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    const Column column = static_cast<Column>(k);
    if (column == Column::DT || column == Column::DT_FRACTION) continue;
    if (!study.index[k] && !study.defaults[k]) {
      return {std::nullopt,
              {table.file, table.header_line, 0,
               "no column " + std::string(NameOf(column)) +
                   (defaults ? " in the table or in " + defaults->file
                             : " and no defaults (--defaults FILE)")}};
    }
  }
  const std::size_t dt = static_cast<std::size_t>(Column::DT);
  const std::size_t fraction = static_cast<std::size_t>(Column::DT_FRACTION);
  // The pair needs just one of its two columns, from either file.
  if (!study.index[dt] && !study.defaults[dt] && !study.index[fraction] && !study.defaults[fraction]) {
    return {std::nullopt,
            {table.file, table.header_line, 0,
             std::string("no column DT or DT_FRACTION") + (defaults ? " in the table or in " + defaults->file
                                                                    : " and no defaults (--defaults FILE)")}};
  }
  study.table = std::move(table);
  return {std::move(study), {}};
}

}  // namespace floodwave::study
