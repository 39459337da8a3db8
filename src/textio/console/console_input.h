// The console input channel: standard input handed out as whole lines.
#pragma once

#include <optional>
#include <string_view>

#include "text/answers/free_format_parser.h"

namespace floodwave::textio {

// The lines of standard input, for the reads of the program. The channel
// is connected at the first line asked for. A failed read ends the program
// with report 39 on the console input channel; the end of the input gives
// no line (the read that meets it reports 24).
class ConsoleLines final : public text::LineSource {
 public:
  std::optional<std::string_view> NextLine() override;
};

}  // namespace floodwave::textio
