#include "textio/console/console_input.h"

#include <unistd.h>

#include "core/channel_numbers.h"
#include "text/answers/line_reader.h"
#include "text/messages/message_catalogue.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {

std::optional<std::string_view> ConsoleLines::NextLine() {
  static LineReader console(STDIN_FILENO);
  const LineReader::Result result = console.Next();
  switch (result.status) {
    case LineReader::Status::kLine:
      return result.line;
    case LineReader::Status::kEnd:
      return std::nullopt;
    case LineReader::Status::kFailed:
      break;
  }
  FatalReport(kReadError, kConsoleInput, result.error);
}

}  // namespace floodwave::textio
