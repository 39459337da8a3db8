// The message catalogue: every report number of the program in one place.
// For each number that is printed, its severity and its message text, and
// the composition of the report lines; the read statuses that are only ever
// handed back to a read's error branch are listed apart, without a text.
//
// A report on standard error reads, for the end of the input:
//
//   floodwave: severe (24): end-of-file during read, unit -4, file CONIN$
//
// and when the failure came with an error code of the system, a line with
// the system's own text comes first:
//
//   floodwave: No space left on device
//   floodwave: severe (38): error during write, unit -1, file CONOUT$
//
// Every line ends with CR LF.
#pragma once

#include <string_view>

#include "text/messages/bounded_text.h"

namespace floodwave::text {

inline constexpr std::string_view kDiagnosticTag = "floodwave";

// Report numbers that are printed.
inline constexpr int kPermissionDenied = 9;
inline constexpr int kExistingFile = 10;
inline constexpr int kEndOfFile = 24;
inline constexpr int kFileNotFound = 29;
inline constexpr int kOpenFailure = 30;
inline constexpr int kWriteError = 38;
inline constexpr int kReadError = 39;
inline constexpr int kNoSuchDevice = 42;
inline constexpr int kFileNameError = 43;
inline constexpr int kInterruptEvent = 200;

// Read statuses handed back to the error branch of a free-format read and
// never printed: the dialogue asks its question again. (The end of the input
// is handed back by the reading rules as kEndOfFile, and printed by the
// console's reads.)
inline constexpr int kMalformedValue = 59;
inline constexpr int kUnconvertibleValue = 64;
inline constexpr int kHandedBackNumbers[] = {kMalformedValue, kUnconvertibleValue};

enum class Severity { kInfo = 1, kWarning = 2, kError = 3, kSevere = 4 };

struct CatalogueEntry {
  int number;
  Severity severity;
  // %d takes the channel number, %s the channel's name (or, for the
  // interrupt report, the event word).
  std::string_view text;
};

// The entry of `number`. A number the catalogue does not print (a fault of
// the program itself) gets a severe entry with a general text, so that no
// failure goes unreported.
CatalogueEntry LookUpMessage(int number);

std::string_view SeverityWord(Severity severity);

// Appends "floodwave: <system text>" and CR LF.
void AppendSystemLine(BoundedText& out, int system_error);

// Appends "floodwave: <severity> (<number>): <text filled in>" and CR LF.
void AppendReportLine(BoundedText& out, int number, int unit, std::string_view name);

}  // namespace floodwave::text
