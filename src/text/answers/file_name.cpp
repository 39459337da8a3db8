/*
 * Trims leading spaces only, and trailing spaces and NULs in any mix; an all-space name gives an
 * empty view.
 */
#include "text/answers/file_name.h"

#include <cstddef>

namespace floodwave::text {

std::string_view TrimFileName(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  name.remove_prefix(first);
  // The explicit length keeps the NUL in the set, where the literal alone would end before it.
  const std::size_t last = name.find_last_not_of(std::string_view(" \0", 2));
  return name.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace floodwave::text
