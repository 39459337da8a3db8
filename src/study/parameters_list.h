// The study's list of rows (parameters.csv) read back, as gather and status
// both read it: the header checked, each row split and held against the
// header, and the roughness and normal depth of a row, which the check of a
// suspect result needs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "study/suspect_run.h"

namespace floodwave::study {

// The columns before the parameters: run,line,outcome,column,reason.
inline constexpr std::size_t kFixedParameterColumns = 5;

class ParametersList {
 public:
  // Opens DIR/parameters.csv and checks its header; says on `err` why not,
  // naming the file, and returns nothing, when it is not a study's list.
  static std::optional<ParametersList> Open(const std::filesystem::path& dir, std::ostream& err);

  // The header's names, the fixed columns first.
  const std::vector<std::string>& header() const { return header_; }
  std::optional<std::size_t> Column(std::string_view name) const;

  // The next row's fields, or nothing at the end of the list. A line that
  // is not a row of the list is named on `err` and sets `bad`.
  std::optional<std::vector<std::string>> Next(std::ostream& err, bool& bad);

  // What the suspect check needs of a row.
  RunParameters ParametersOf(const std::vector<std::string>& row) const;

 private:
  ParametersList() = default;
  std::filesystem::path file_;
  std::ifstream in_;
  std::vector<std::string> header_;
  std::size_t line_number_ = 1;
  std::optional<std::size_t> n_column_;
  std::optional<std::size_t> hn_column_;
};

}  // namespace floodwave::study
