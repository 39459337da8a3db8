/*
 * Single CSV lines are split and built here. SplitCsvLine walks the line once, field by field, and
 * stops at the first malformed quoted field. CsvCell writes cells in the form that SplitCsvLine
 * reads back.
 */
#include "companion/csv.h"

namespace floodwave::companion {

CsvFields SplitCsvLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  CsvFields result;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t column = result.fields.size() + 1;
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
      ++pos;  // the opening quote
      bool closed = false;
      while (pos < line.size()) {
        if (line[pos] != '"') {
          field += line[pos++];
        } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
          field += '"';
          pos += 2;
        } else {
          ++pos;  // the closing quote
          closed = true;
          break;
        }
      }
      // Example: "a"b fails here at column 1, as does an unclosed "a. The fields already split
      // stay in the result.
      if (!closed || (pos < line.size() && line[pos] != ',')) {
        result.bad_column = column;
        return result;
      }
    } else {
      const std::size_t comma = line.find(',', pos);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(pos, end - pos));
      pos = end;
    }
    result.fields.push_back(std::move(field));
    // After a trailing comma, pos reaches the end only past ++pos, so one more pass pushes an
    // empty last field. An empty line yields one empty field.
    if (pos >= line.size()) return result;
    ++pos;  // the comma
  }
}

std::string CsvCell(std::string_view text) {
  const bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return std::string(text);
  std::string cell = "\"";
  for (const char c : text) {
    // Each quote is doubled, which SplitCsvLine undoes.
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

}  // namespace floodwave::companion
