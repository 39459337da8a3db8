/*
 * Reads the study's parameters.csv one line at a time. Open checks the header and finds the n and
 * hn columns. Next returns each following row, stopping on a malformed one. ParametersOf turns a
 * row into the numbers in those two columns.
 */
#include "study/parameters_list.h"

#include <charconv>

#include "companion/csv.h"
#include "study/study_files.h"

namespace floodwave::study {
namespace {

constexpr const char* kTag = "floodwave-study: ";

// The whole cell must parse. An empty cell, "0.5x" or an absent column gives nothing.
std::optional<double> NumberIn(const std::vector<std::string>& fields, std::optional<std::size_t> k) {
  double value = 0;
  if (!k || *k >= fields.size()) return std::nullopt;
  const std::string& text = fields[*k];
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ParametersList> ParametersList::Open(const std::filesystem::path& dir, std::ostream& err) {
  ParametersList list;
  list.file_ = dir / kParametersName;
  list.in_.open(list.file_, std::ios::binary);
  if (!list.in_) {
    err << kTag << dir.string() << ": not a prepared study (no " << kParametersName << ")\n";
    return std::nullopt;
  }
  std::string line;
  std::getline(list.in_, line);
  companion::CsvFields header = companion::SplitCsvLine(line);
  // The header needs at least one column past the fixed ones, and its first column must be "run".
  if (header.fields.size() <= kFixedParameterColumns || header.fields[0] != "run") {
    err << kTag << list.file_.string() << ":1: not the list of a study's rows\n";
    return std::nullopt;
  }
  list.header_ = std::move(header.fields);
  list.n_column_ = list.Column("n");
  list.hn_column_ = list.Column("hn");
  return list;
}

// Only parameter columns are searched, and the first match wins.
std::optional<std::size_t> ParametersList::Column(std::string_view name) const {
  for (std::size_t k = kFixedParameterColumns; k < header_.size(); ++k) {
    if (header_[k] == name) return k;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ParametersList::Next(std::ostream& err, bool& bad) {
  std::string line;
  // At the end of the file, nothing is returned and `bad` is left untouched.
  if (!std::getline(in_, line)) return std::nullopt;
  ++line_number_;
  companion::CsvFields fields = companion::SplitCsvLine(line);
  // A faulty split or a cell count unlike the header's stops the reading and sets `bad`.
  if (fields.bad_column > 0 || fields.fields.size() != header_.size()) {
    err << kTag << file_.string() << ":" << line_number_ << ": not a row of the study's list\n";
    bad = true;
    return std::nullopt;
  }
  return std::move(fields.fields);
}

RunParameters ParametersList::ParametersOf(const std::vector<std::string>& row) const {
  return {NumberIn(row, n_column_), NumberIn(row, hn_column_)};
}

}  // namespace floodwave::study
