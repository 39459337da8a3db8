#include "textio/ending/diagnostic_output.h"

#include <unistd.h>

#include <cerrno>

#include "text/messages/bounded_text.h"
#include "text/messages/message_catalogue.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/channel_names.h"
#include "textio/terminal/status_line.h"

namespace floodwave::textio {

void WriteDiagnostic(int number, int unit, std::string_view name, int system_error) {
  // Two lines that may each hold a full path, and the listing.
  char storage[2 * kMaxChannelName + 512 + kMaxActiveCalls * 80];
  text::BoundedText report(storage);
  if (system_error != 0) text::AppendSystemLine(report, system_error);
  text::AppendReportLine(report, number, unit, name);
  AppendActiveCallListing(report);

  // The report starts on a line of its own, never after a status line.
  RetireStatusLine();
  std::string_view rest = report.View();
  while (!rest.empty()) {
    const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace floodwave::textio
