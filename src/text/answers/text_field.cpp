/*
 * Copies the next input line into a fixed field, cut to the field's length or padded with blanks.
 */
#include "text/answers/text_field.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace floodwave::text {

bool ReadTextField(LineSource& lines, std::span<char> field) {
  const std::optional<std::string_view> line = lines.NextLine();
  if (!line) return false;
  const std::size_t copied = std::min(line->size(), field.size());
  std::copy_n(line->begin(), copied, field.begin());
  // A 3-character line in a 5-character field ends with 2 blanks.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(copied), field.end(), ' ');
  return true;
}

}  // namespace floodwave::text
