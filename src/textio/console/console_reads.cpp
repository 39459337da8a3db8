#include "textio/console/console_reads.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/channel_numbers.h"
#include "text/answers/free_format_parser.h"
#include "text/messages/message_catalogue.h"
#include "textio/console/console_input.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {

int ReadFree(std::span<const FreeItem> items) {
  ActiveCall call("ReadFree");
  ConsoleLines console;
  const int status = ParseFree(console, items);
  if (status == kEndOfFile) FatalReport(kEndOfFile, kConsoleInput);
  return status;
}

void ReadLayout(std::span<char> field) {
  ActiveCall call("ReadLayout");
  ConsoleLines console;
  const std::optional<std::string_view> line = console.NextLine();
  if (!line) FatalReport(kEndOfFile, kConsoleInput);
  const std::size_t copied = std::min(line->size(), field.size());
  std::copy_n(line->begin(), copied, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(copied), field.end(), ' ');
}

}  // namespace floodwave::textio
