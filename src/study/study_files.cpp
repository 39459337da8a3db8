/*
 * Names run directories and quotes text for the POSIX shell.
 */
#include "study/study_files.h"

#include <algorithm>
#include <string>

namespace floodwave::study {

std::string RunName(std::size_t row, std::size_t width) {
  std::string name = std::to_string(row);
  if (name.size() < width) name.insert(0, width - name.size(), '0');
  return name;
}

std::size_t RunNameWidth(std::size_t rows) { return std::max<std::size_t>(5, std::to_string(rows).size()); }

// Single-quotes the whole text and writes each quote as '\'' (close, escaped quote, reopen), so
// it's becomes 'it'\''s'.
std::string ShellWord(std::string_view text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

}  // namespace floodwave::study
