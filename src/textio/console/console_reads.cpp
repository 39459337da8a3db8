/*
 * Reads the user's answers from a fresh ConsoleLines on each call, which still shares the one
 * standard-input reader. Each read is marked as an active call for the listing after a report.
 */
#include "textio/console/console_reads.h"

#include "core/channel_numbers.h"
#include "text/answers/free_format_parser.h"
#include "text/answers/text_field.h"
#include "text/messages/message_catalogue.h"
#include "textio/console/console_input.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {

int ReadFree(std::span<const text::FreeItem> items) {
  ActiveCall call("ReadFree");
  ConsoleLines console;
  const int status = ParseFree(console, items);
  // Only the end of input ends the program here; malformed or unconvertible statuses go back to
  // the caller.
  if (status == text::kEndOfFile) FatalReport(text::kEndOfFile, kConsoleInput);
  return status;
}

void ReadLayout(std::span<char> field) {
  ActiveCall call("ReadLayout");
  ConsoleLines console;
  if (!text::ReadTextField(console, field)) FatalReport(text::kEndOfFile, kConsoleInput);
}

}  // namespace floodwave::textio
