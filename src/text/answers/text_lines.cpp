/*
 * Hands out an in-memory text one line at a time and counts the lines taken.
 */
#include "text/answers/text_lines.h"

namespace floodwave::text {

std::optional<std::string_view> TextLines::NextLine() {
  if (next_ >= text_.size()) return std::nullopt;
  const std::string_view rest = text_.substr(next_);
  const std::size_t lf = rest.find('\n');
  const std::string_view line = lf == std::string_view::npos ? rest : rest.substr(0, lf);
  // The next line starts past the line feed, or at the end of the text when none is left.
  next_ += lf == std::string_view::npos ? rest.size() : lf + 1;
  ++taken_;
  return WithoutFinalCarriageReturn(line);
}

}  // namespace floodwave::text
