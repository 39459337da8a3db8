// The lines of a text held in memory, cut as the console cuts standard
// input (line_reader.h): at each line feed, a carriage return right before
// it dropped; a last line without a line feed is a line too, its final
// carriage return dropped as well. Lines are numbered from 1.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/answers/free_format_parser.h"

namespace floodwave::text {

// The line without the carriage return that ended it, if any: the one rule
// that both the console and a text in memory follow.
inline std::string_view WithoutFinalCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A text handed out a line at a time. The text must outlive the source.
class TextLines final : public LineSource {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> NextLine() override;

  // How many lines have been handed out: the number of the last one.
  int taken() const { return taken_; }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
  int taken_ = 0;
};

}  // namespace floodwave::text
