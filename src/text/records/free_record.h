// The bytes of a free-format output record, composed in memory.
#pragma once

#include <string>
#include <string_view>

namespace floodwave::text {

// One blank, the text, CR LF.
std::string FormatFree(std::string_view text = {});

}  // namespace floodwave::text
