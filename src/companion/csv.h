// Comma-separated lines, written and read the same way by both companions:
// fields separated by commas, a field in double quotes may hold commas, and
// a doubled quote inside it stands for one quote. A quoted field never
// spans lines here: every table row is one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace floodwave::companion {

struct CsvFields {
  std::vector<std::string> fields;
  // The 1-based column where a field is malformed (a quote that does not
  // close, or text after a closing quote), 0 when the line is well formed.
  std::size_t bad_column = 0;
};

// Splits one line (without its line end; a trailing CR is dropped).
CsvFields SplitCsvLine(std::string_view line);

// The field as a CSV cell: quoted only when it holds a comma, a quote, a
// line end or leading or trailing blanks. Readers that follow RFC 4180 keep
// blanks either way, but spreadsheets trim those of an unquoted field.
std::string CsvCell(std::string_view text);

}  // namespace floodwave::companion
