/*
 * Holds the printed report texts, checks at compile time that the handed-back statuses have none,
 * and composes report lines and system-error lines into a bounded buffer. LookUpMessage falls back
 * to a general severe text for unlisted numbers. AppendReportLine fills that entry's placeholders
 * with the unit and the name.
 */
#include "text/messages/message_catalogue.h"

#include <cstring>
#include <type_traits>

namespace floodwave::text {

namespace {

constexpr CatalogueEntry kCatalogue[] = {
    {kPermissionDenied, Severity::kSevere, "permission to access file denied, unit %d, file %s"},
    {kExistingFile, Severity::kSevere, "cannot overwrite existing file, unit %d, file %s"},
    {kEndOfFile, Severity::kSevere, "end-of-file during read, unit %d, file %s"},
    {kFileNotFound, Severity::kSevere, "file not found, unit %d, file %s"},
    {kOpenFailure, Severity::kSevere, "open failure, unit %d, file %s"},
    {kWriteError, Severity::kSevere, "error during write, unit %d, file %s"},
    {kReadError, Severity::kSevere, "error during read, unit %d, file %s"},
    {kNoSuchDevice, Severity::kSevere, "no such device, unit %d, file %s"},
    {kFileNameError, Severity::kSevere, "file name specification error, unit %d, file %s"},
    {kInterruptEvent, Severity::kError, "program aborting due to %s event"},
};

// A number handed back is never printed, and a printed number is never
// handed back.
consteval bool HandedBackNumbersHaveNoText() {
  for (const int number : kHandedBackNumbers) {
    for (const CatalogueEntry& entry : kCatalogue) {
      if (entry.number == number) return false;
    }
  }
  return true;
}
// Compilation fails if 59 or 64 is ever given a catalogue text.
static_assert(HandedBackNumbersHaveNoText());

// Only reached through a fault of the program itself.
constexpr std::string_view kUnlistedText = "unexpected failure, unit %d, file %s";

// strerror_r comes in two forms; both leave the text in `buffer` or return
// a static one.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
  // The int form returns 0 on success, with the text in the buffer; any other result gets a fixed
  // text.
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* result, const char*) { return result; }

}  // namespace

CatalogueEntry LookUpMessage(int number) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.number == number) return entry;
  }
  // An unlisted number keeps its own number in the report: 77 prints as severe (77) with the
  // general text.
  return {number, Severity::kSevere, kUnlistedText};
}

std::string_view SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::kInfo: return "info";
    case Severity::kWarning: return "warning";
    case Severity::kError: return "error";
    case Severity::kSevere: return "severe";
  }
  // Reached only for a value outside the four enumerators.
  return "severe";
}

void AppendSystemLine(BoundedText& out, int system_error) {
  char buffer[256] = {};
  const char* text = ErrorText(strerror_r(system_error, buffer, sizeof buffer), buffer);
  out.Append(kDiagnosticTag);
  out.Append(": ");
  out.Append(text);
  out.Append("\r\n");
}

void AppendReportLine(BoundedText& out, int number, int unit, std::string_view name) {
  const CatalogueEntry entry = LookUpMessage(number);
  out.Append(kDiagnosticTag);
  out.Append(": ");
  out.Append(SeverityWord(entry.severity));
  out.Append(" (");
  out.AppendDecimal(number);
  out.Append("): ");
  std::string_view text = entry.text;
  while (!text.empty()) {
    const std::size_t mark = text.find('%');
    out.Append(text.substr(0, mark));
    // A lone percent sign at the end is dropped; with no mark left, the rest has already been
    // appended.
    if (mark == std::string_view::npos || mark + 1 >= text.size()) break;
    const char kind = text[mark + 1];
    if (kind == 'd') {
      out.AppendDecimal(unit);
    } else if (kind == 's') {
      out.Append(name);
    } else {
      // An unknown directive such as %x is copied as it stands.
      out.Append(text.substr(mark, 2));
    }
    // Each pass consumes the text up to and including the two-character directive: "unit %d, file
    // %s" gives the unit, then the name.
    text.remove_prefix(mark + 2);
  }
  out.Append("\r\n");
}

}  // namespace floodwave::text
