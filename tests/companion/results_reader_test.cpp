/*
 * Checks the results reader on text built by the fixture, read from a string or from a file on
 * disk. Handlers are called for the header and then for each row as it is read, and the ReadResult
 * gives the ending, the row count, warnings, notes and the header values. Files cut short and
 * fields that overflow still read as ok, with warnings or unknown values. Damaged headers or rows,
 * and text after the end, fail with an error naming the line.
 */
#include "companion/results_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/results_fixture.h"
#include "support/temp_files.h"

namespace floodwave::companion {
namespace {

using namespace floodwave::companion::testing;
namespace hf = header_fields;

// What the handlers saw, with "?" standing for a field that is not known.
struct Collected {
  std::vector<std::string> times;
  std::vector<std::string> q1;
  std::vector<bool> q2_known;
  bool header = false;
};

// Without a Collected the handlers stay empty and only the ReadResult is looked at.
ReadResult Read(const std::string& text, Collected* c = nullptr) {
  RowHandlers h;
  if (c != nullptr) {
    h.on_header = [c](const ResultsHeader&) { c->header = true; };
    h.on_row = [c](const Row& row) {
      c->times.emplace_back(row.time.known() ? row.time.text : "?");
      c->q1.emplace_back(row.Q(1).known() ? row.Q(1).text : "?");
      c->q2_known.push_back(row.Q(2).known());
    };
  }
  return ReadResultsText(text, h);
}

TEST(ResultsReader, EachOfTheFourEndMessages) {
  for (Ending e : {Ending::kNormal, Ending::kDepth, Ending::kCourant, Ending::kTimeStepTooSmall}) {
    Collected c;
    // Seven rows, so the times run from 0 to 60 in steps of 10.
    const ReadResult r = Read(ResultsText(Channel(), Rows(7), e), &c);
    ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.text;
    EXPECT_EQ(r.ending, e) << EndingName(e);
    EXPECT_EQ(r.rows, 7);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
    EXPECT_EQ(c.times.front(), "0.00");
    EXPECT_EQ(c.times.back(), "60.00");
    EXPECT_EQ(r.last_time_text, "60.00");
    // Row 3 carries 38.296 + 3 at station 1.
    EXPECT_EQ(c.q1[3], "41.296");
  }
}

TEST(ResultsReader, HeaderValuesAsPrinted) {
  const ReadResult r = Read(ResultsText(Channel(), Rows(1), Ending::kNormal));
  ASSERT_TRUE(r.ok);
  const ResultsHeader& h = *r.header;
  // Shown gives each field exactly as printed, trailing zeros included.
  EXPECT_EQ(h.Shown(hf::kFieldB), "10.000");
  EXPECT_EQ(h.Shown(hf::kFieldn), "0.0300");
  EXPECT_EQ(h.Shown(hf::kFieldJf), "0.00100");
  EXPECT_EQ(h.Shown(hf::kFieldQo), "38.296");
  EXPECT_EQ(h.Shown(hf::kFieldTMAX), "600.000");
  EXPECT_EQ(h.Shown(hf::kFieldDX), "10.000");
  // Node and Distance count stations from 1.
  EXPECT_EQ(h.Node(2), 51);
  EXPECT_EQ(h.Distance(3).text, "1000.000");
  EXPECT_TRUE(r.notes.empty());
}

TEST(ResultsReader, CutWithoutEndMessageKeepsEveryRow) {
  // A cut file reads the same whether it ends right after its rows or has blank CRLF lines after
  // them.
  for (const std::string& tail : {std::string(), std::string("\r\n\r\n")}) {
    const ReadResult r = Read(ResultsText(Channel(), Rows(5), Ending::kCut) + tail);
    ASSERT_TRUE(r.ok) << r.error.text;
    EXPECT_EQ(r.ending, Ending::kCut);
    EXPECT_EQ(r.rows, 5);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_NE(r.warnings.back().text.find("no end message"), std::string::npos);
  }
}

TEST(ResultsReader, FileCutInTheMiddleOfARow) {
  const std::string full = ResultsText(Channel(), Rows(5), Ending::kCut);
  const std::string cut = full + RowText(Rows(6).back()).substr(0, 57);
  Collected c;
  const ReadResult r = Read(cut, &c);
  ASSERT_TRUE(r.ok) << r.error.text;
  EXPECT_EQ(r.rows, 5);
  EXPECT_EQ(c.times.size(), 5u);
  EXPECT_EQ(r.ending, Ending::kCut);
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0].line, 30);
  EXPECT_NE(r.warnings[0].text.find("middle of a line"), std::string::npos);
  // A row complete but for its line end is cut too.
  const std::string no_crlf = full + RowText(Rows(6).back()).substr(0, 124);
  EXPECT_EQ(Read(no_crlf).rows, 5);
}

TEST(ResultsReader, StopMessageCutShortStillNamesTheStop) {
  const std::string full = ResultsText(Channel(), Rows(3), Ending::kCourant);
  // Dropping the last 30 characters of the Courant block still leaves enough of it to name the
  // stop, with a warning.
  const ReadResult r = Read(full.substr(0, full.size() - 30));
  ASSERT_TRUE(r.ok) << r.error.text;
  EXPECT_EQ(r.ending, Ending::kCourant);
  EXPECT_FALSE(r.warnings.empty());
}

TEST(ResultsReader, AsterisksAndNotFiniteFieldsAreValuesNotGiven) {
  // LT of 20 km: the page shows asterisks for LT and for the stations 10 km
  // or more away; TMAX of 10^7 s and NFREQ of 100000 overflow their fields.
  RunData run = Channel();
  // LT = 20000 and DX = 200 give 100 intervals; if station 2 stays at node 51, its distance is (51
  // − 1) × 200 = 10000 m.
  run.LT = 20000;
  run.DX = 200;
  run.TMAX = 1.0e7f;
  run.NFREQ = 100000;
  std::vector<RowValues> rows = Rows(4);
  rows[1][2] = kNaN;        // H at station 1
  rows[2][4] = kInfinity;   // Q at station 2
  rows[2][7] = -kInfinity;  // Q at station 3
  rows[3][0] = 1.0e8f;      // a time beyond F10.2
  rows[3][4] = 2.0e6f;      // a discharge beyond F10.3
  Collected c;
  const ReadResult r = Read(ResultsText(run, rows, Ending::kNormal), &c);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.text;
  const ResultsHeader& h = *r.header;
  EXPECT_FALSE(h.Value(hf::kFieldLT));
  EXPECT_EQ(h.Shown(hf::kFieldLT), "?");
  EXPECT_FALSE(h.Value(hf::kFieldTMAX));
  EXPECT_FALSE(h.Value(hf::kFieldNFREQ));
  EXPECT_EQ(h.Distance(1).text, "0.000");
  // Stations 10 km or more away show asterisks; their distance comes from
  // the printed DX.
  EXPECT_EQ(h.Shown(hf::kFieldDX), "200.000");
  EXPECT_TRUE(h.DistanceComputed(2));
  EXPECT_EQ(h.Distance(2).text, "10000.000");
  EXPECT_EQ(h.Distance(3).text, "20000.000");
  EXPECT_EQ(h.Distance(3).value(), 20000);
  EXPECT_EQ(r.notes.size(), 5u) << "LT, TMAX, NFREQ unknown; two distances computed";
  // Without DX they are not given.
  run.DX = 20000;
  const ReadResult no_dx = Read(ResultsText(run, rows, Ending::kNormal));
  ASSERT_TRUE(no_dx.ok);
  EXPECT_FALSE(no_dx.header->Distance(2).known());
  EXPECT_FALSE(no_dx.header->Value(hf::kFieldDX));
  // These come from the first read. Row 3's time of 1e8 is unknown, and station 2's discharge is
  // unknown in row 2 (infinity) and in row 3 (2e6, too wide for its field).
  EXPECT_EQ(c.times, (std::vector<std::string>{"0.00", "10.00", "20.00", "?"}));
  EXPECT_EQ(c.q2_known, (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(r.last_time) << "the last row's time is not printed";
  EXPECT_EQ(r.ending, Ending::kNormal);
}

// line is the 1-based line on which the error is expected.
struct BadCase {
  const char* what;
  std::string text;
  std::int64_t line;
  std::string message;  // a part of it
};

TEST(ResultsReader, BadInputNamesTheLine) {
  const std::string good = ResultsText(Channel(), Rows(3), Ending::kNormal);
  const std::string header = HeaderText(Channel());
  // Skips number − 1 newlines to reach the line, then replaces its text up to the '\r' before its
  // '\n'; this relies on CRLF line ends.
  auto replace_line = [&](int number, const std::string& with) {
    std::string t = good;
    std::size_t at = 0;
    for (int i = 1; i < number; ++i) at = t.find('\n', at) + 1;
    const std::size_t end = t.find('\n', at);
    return t.replace(at, end - at - 1, with);
  };
  // A row's 124 characters without its CRLF.
  const std::string row = RowText(Rows(1)[0]).substr(0, 124);
  std::string shifted = row;
  // A blank in front and the last character dropped keep the length the same but move every field
  // one column right.
  shifted.insert(0, " ").pop_back();
  std::string bad_number = row;
  // The ten characters at offsets 19 to 28 get a letter o inside a number.
  bad_number.replace(19, 10, "  4o.907  ");
  std::string bad_header_field = header.substr(0, 131 * 2 + 4 * 6);
  const std::vector<BadCase> cases = {
      {"an empty file", "", 1, "not a floodwave results file"},
      {"another text", "hello\r\nworld\r\n", 1, "not a floodwave results file"},
      {"a header line changed", replace_line(15, " DEFINITION OF A TRIANGLE"), 15, "header line 15 differs"},
      {"a header field not a number",
       replace_line(7, std::string(header.substr(133 * 6, 131)).replace(44, 7, " ten.00")), 7,
       "header field B"},
      {"the header cut short", header.substr(0, 133 * 10), 10, "ends inside the header page"},
      {"a row shifted by a column", replace_line(26, shifted), 26, "row out of its columns"},
      {"a row with a letter in a number", replace_line(26, bad_number), 26, "columns 19-28"},
      {"a row too short", replace_line(27, row.substr(0, 100)), 27, "row out of its columns"},
      {"text after the end", good + "more\r\n", 31, "after the end message"},
      {"a wrong end message", replace_line(30, " ABNORMAL TERMINATION"), 30, "does not match the message"},
      {"a line longer than any", header + std::string(10000, 'x'), 25, "longer than any line"},
  };
  for (const BadCase& c : cases) {
    // Read without handlers, so only the result's error is checked.
    const ReadResult r = Read(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error.line, c.line) << c.what << ": " << r.error.text;
    EXPECT_NE(r.error.text.find(c.message), std::string::npos) << c.what << ": " << r.error.text;
  }
}

TEST(ResultsReader, HandsRowsOnBeforeTheEndAndReadsFilesInBlocks) {
  // A file longer than one block, read from disk.
  floodwave::testing::TempDir dir;
  // 20000 rows make the text larger than 2 MiB (2 << 20), so the file is read in more than one
  // block.
  const std::vector<RowValues> rows = Rows(20000);
  const std::string text = ResultsText(Channel(), rows, Ending::kDepth);
  ASSERT_GT(text.size(), std::size_t{2} << 20);
  floodwave::testing::WriteFile(dir / "big.res", text);
  Collected c;
  RowHandlers h;
  std::int64_t count = 0;
  h.on_row = [&](const Row& row) {
    ++count;
    EXPECT_EQ(row.line, 24 + count);
  };
  const ReadResult r = ReadResultsFile(dir / "big.res", h);
  ASSERT_TRUE(r.ok) << r.error.text;
  EXPECT_EQ(count, 20000);
  EXPECT_EQ(r.ending, Ending::kDepth);
  // A file that cannot be opened gives a result that is not ok.
  EXPECT_FALSE(ReadResultsFile(dir / "missing.res", h).ok);
}

TEST(ResultsReader, LineEndsWithoutCarriageReturnAndTrimmedHeaderLines) {
  std::string text = ResultsText(Channel(), Rows(2), Ending::kNormal);
  std::string lf;
  // Drops every '\r', leaving LF line ends.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    lf += text[i];
  }
  // Trailing blanks of the header lines trimmed, as an editor may do.
  std::string trimmed;
  std::size_t at = 0;
  // Only the 24 header lines are trimmed; the rows and the end block keep their blanks.
  for (int n = 0; n < 24; ++n) {
    const std::size_t end = lf.find('\n', at);
    std::string line = lf.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    trimmed += line + "\n";
    at = end + 1;
  }
  trimmed += lf.substr(at);
  const ReadResult r = Read(trimmed);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.text;
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(r.ending, Ending::kNormal);
}

}  // namespace
}  // namespace floodwave::companion
