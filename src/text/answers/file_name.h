// A file name as the user types it into its text field: the name the
// program creates is the field without its leading blanks and without its
// trailing blanks and NUL bytes.
#pragma once

#include <string_view>

namespace floodwave::text {

std::string_view TrimFileName(std::string_view name);

}  // namespace floodwave::text
