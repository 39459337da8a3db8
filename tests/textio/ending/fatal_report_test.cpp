// The fatal report: the catalogue texts, the system's text line, the
// listing of active calls, and the end of the process that follows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "support/channel_probe_run.h"
#include "text/messages/bounded_text.h"
#include "text/messages/message_catalogue.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {
namespace {

using testing::ReadFile;
using testing::RunProbe;
using testing::TempDir;

// Composes one report line into a 1024-character buffer and returns what it holds.
std::string ReportLine(int number, int unit, std::string_view name) {
  char storage[1024];
  text::BoundedText text(storage);
  text::AppendReportLine(text, number, unit, name);
  return std::string(text.View());
}

// Renders the listing of the ActiveCall objects alive at this moment.
std::string Listing() {
  char storage[4096];
  text::BoundedText text(storage);
  AppendActiveCallListing(text);
  return std::string(text.View());
}

// Numbers 9 to 43 carry a unit and a file; 200 is an error rather than severe, and its name goes
// into the event text with no unit or file part.
TEST(ReportLine, FillsEveryCatalogueText) {
  const struct {
    int number;
    int unit;
    std::string name;
    std::string line;
  } cases[] = {
      {9, 5, "/home/r/OUT.TXT",
       "floodwave: severe (9): permission to access file denied, unit 5, file /home/r/OUT.TXT\r\n"},
      {10, 7, "/home/r/DIALOG.DAT",
       "floodwave: severe (10): cannot overwrite existing file, unit 7, file /home/r/DIALOG.DAT\r\n"},
      {24, -4, "CONIN$", "floodwave: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"},
      {29, 5, "/r/x/A", "floodwave: severe (29): file not found, unit 5, file /r/x/A\r\n"},
      {30, 7, "/r/D", "floodwave: severe (30): open failure, unit 7, file /r/D\r\n"},
      {38, -1, "CONOUT$", "floodwave: severe (38): error during write, unit -1, file CONOUT$\r\n"},
      {39, -4, "CONIN$", "floodwave: severe (39): error during read, unit -4, file CONIN$\r\n"},
      {42, 5, "/r/A", "floodwave: severe (42): no such device, unit 5, file /r/A\r\n"},
      {43, 5, "/r/", "floodwave: severe (43): file name specification error, unit 5, file /r/\r\n"},
      {200, 0, "control-C", "floodwave: error (200): program aborting due to control-C event\r\n"},
      {200, 0, "window-CLOSE", "floodwave: error (200): program aborting due to window-CLOSE event\r\n"},
      // A path with a percent sign is text, not a placeholder.
      {38, 5, "/r/100%d", "floodwave: severe (38): error during write, unit 5, file /r/100%d\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportLine(c.number, c.unit, c.name), c.line);
}

// A number absent from the catalogue still gets the severe form, with the text "unexpected
// failure".
TEST(ReportLine, AnUnlistedNumberIsStillASevereReport) {
  EXPECT_EQ(ReportLine(77, 5, "/r/A"), "floodwave: severe (77): unexpected failure, unit 5, file /r/A\r\n");
  EXPECT_EQ(text::LookUpMessage(77).severity, text::Severity::kSevere);
}

// Each call appends a line of its own: the program name, the system's text for the error number,
// then CR LF.
TEST(ReportLine, SystemLineCarriesTheSystemText) {
  char storage[256];
  text::BoundedText text(storage);
  text::AppendSystemLine(text, ENOSPC);
  text::AppendSystemLine(text, EPIPE);
  EXPECT_EQ(text.View(), "floodwave: No space left on device\r\nfloodwave: Broken pipe\r\n");
}

// Eight characters of storage: "unit " and "-4" take seven, one X fits, and the rest is dropped,
// with no terminator taking room.
TEST(BoundedText, DropsWhatDoesNotFitAndPrintsEveryInteger) {
  char storage[8];
  text::BoundedText text(storage);
  text.Append("unit ");
  text.AppendDecimal(-4);
  text.Append("XYZ");
  EXPECT_EQ(text.View(), "unit -4X");

  // The most negative 64-bit integer, whose magnitude has no positive counterpart, prints in full
  // as 20 characters.
  char wide[32];
  text::BoundedText numbers(wide);
  numbers.AppendDecimal(std::numeric_limits<std::int64_t>::min());
  numbers.Append(" ");
  numbers.AppendDecimal(0);
  EXPECT_EQ(numbers.View(), "-9223372036854775808 0");
}

// The outermost line, "floodwave", is present even with no ActiveCall alive.
TEST(ActiveCallListing, NamesTheActiveCallsInnermostFirst) {
  EXPECT_EQ(Listing(), "  in floodwave\r\n");
  {
    ActiveCall dialogue("Dialogue");
    {
      ActiveCall ask("AskNumber");
      ActiveCall read("ReadFree");
      EXPECT_EQ(Listing(), "  in ReadFree\r\n  in AskNumber\r\n  in Dialogue\r\n  in floodwave\r\n");
    }
    // read and ask were destroyed at the close of the inner block, so only dialogue remains under
    // the new call.
    ActiveCall show("ShowBlock");
    EXPECT_EQ(Listing(), "  in ShowBlock\r\n  in Dialogue\r\n  in floodwave\r\n");
  }
  EXPECT_EQ(Listing(), "  in floodwave\r\n");
}

// Keeps `total` ActiveCall objects alive at once by recursion and takes the listing at the deepest
// level.
void Nest(int depth, int total, std::string& listing) {
  if (depth == total) {
    listing = Listing();
    return;
  }
  ActiveCall call("Nested");
  Nest(depth + 1, total, listing);
}

// Three calls past capacity: kMaxActiveCalls named lines plus one summary line "(3 more calls)",
// placed first, in the innermost position.
TEST(ActiveCallListing, CountsCallsBeyondItsCapacity) {
  std::string listing;
  Nest(0, kMaxActiveCalls + 3, listing);
  std::string expected = "  in (3 more calls)\r\n";
  for (int i = 0; i < kMaxActiveCalls; ++i) expected += "  in Nested\r\n";
  EXPECT_EQ(listing, expected + "  in floodwave\r\n");
  // Once the recursion unwinds, no trace of the nested calls or of the overflow count remains.
  EXPECT_EQ(Listing(), "  in floodwave\r\n");
}

// ---- Reports that end a real process ----

TEST(FatalReport, EndOfInputReportsAndCompletesTheFiles) {
  // The console prompt goes to standard output and the unit 7 lines go to DIALOG.DAT; the read
  // then finds no input and meets the end of file.
  TempDir dir;
  const auto result =
      RunProbe(dir, {"start",     "call",    "Dialogue",  "open", "7",         "DIALOG.DAT", "line",
                     "7",         " BANNER", "prompt",    "7",    " B (m) = ", "prompt",     "-1",
                     " B (m) = ", "call",    "AskNumber", "call", "ReadFree",  "read"});
  EXPECT_EQ(result.exit_status, 24);
  EXPECT_EQ(result.out, " B (m) = ");
  EXPECT_EQ(result.err,
            "floodwave: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"
            "  in ReadFree\r\n  in AskNumber\r\n  in Dialogue\r\n  in floodwave\r\n");
  // The prompt leaves its line open, and the file keeps it that way: no line end is added after "
  // B (m) = ".
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT"), " BANNER\r\n B (m) = ");
}

// Report 39 on unit -4, with the system's text on a line before it and the listing after it.
TEST(FatalReport, ASystemErrorComesFirstOnALineOfItsOwn) {
  TempDir dir;
  const auto result = RunProbe(dir, {"start", "call", "ReadLayout", "fatal", "39", "-4", "5"});
  EXPECT_EQ(result.exit_status, 39);
  // Nothing reaches standard output; the whole report goes to standard error.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "floodwave: Input/output error\r\n"
            "floodwave: severe (39): error during read, unit -4, file CONIN$\r\n"
            "  in ReadLayout\r\n  in floodwave\r\n");
}

}  // namespace
}  // namespace floodwave::textio
