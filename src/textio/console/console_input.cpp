/*
 * Turns standard input into whole lines for the reads. One static LineReader serves every
 * ConsoleLines object, so each new one continues where the previous stopped.
 */
#include "textio/console/console_input.h"

#include <unistd.h>

#include "core/channel_numbers.h"
#include "text/answers/line_reader.h"
#include "text/messages/message_catalogue.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {

std::optional<std::string_view> ConsoleLines::NextLine() {
  static text::LineReader console(STDIN_FILENO);
  const text::LineReader::Result result = console.Next();
  switch (result.status) {
    case text::LineReader::Status::kLine: return result.line;
    case text::LineReader::Status::kEnd: return std::nullopt;
    case text::LineReader::Status::kFailed: break;
  }
  // Only a failed read gets here; the report carries the system's error code.
  FatalReport(text::kReadError, kConsoleInput, result.error);
}

}  // namespace floodwave::textio
