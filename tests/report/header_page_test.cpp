/*
 * Checks the header page that BuildHeaderPage makes from a run. The page is indexed by line from
 * 0, and every line is compared as 131 columns. The worked run is checked line for line, and so is
 * the uniform flow as ManningFlow and WaveCelerity derive it. The tests also check where headings
 * stand against the row layout, the published field places, and edge cases where a value too wide
 * for its field shows asterisks. Helpers build expected lines by column (Padded, TextAt) and cut
 * page lines back into strings (LineOf, Columns), counting columns from 1. Each test starts from a
 * fresh copy of the worked run and changes only what it checks.
 */
#include "report/header_page.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "hydraulics/section.h"
#include "report_tables/header_fields.h"
#include "report_tables/row_layout.h"
#include "support/worked_channel.h"

namespace floodwave {
namespace {

// Every expected line is padded to this width, so a page line of any other length fails the
// whole-line comparisons.
constexpr std::size_t kWidth = 131;

// A page line as typed from its first column: padded with blanks to 131.
std::string Padded(std::string_view from_column_1) {
  std::string line(from_column_1);
  line.resize(kWidth, ' ');
  return line;
}

// A page line holding `text` from column `from` on, blanks elsewhere.
std::string TextAt(int from, std::string_view text) {
  // Puts from - 1 blanks before the text, so its first character lands in column `from`;
  // TextAt(30, ...) gives 29 blanks. `from` must be 1 or more.
  return Padded(std::string(static_cast<std::size_t>(from - 1), ' ') + std::string(text));
}

std::string LineOf(const HeaderPage& page, int line) {
  // Lines are numbered from 1 in the tests but stored from index 0.
  const HeaderLine& l = page[static_cast<std::size_t>(line - 1)];
  return std::string(l.data(), l.size());
}

// Columns from..to (from 1, inclusive) of a page line.
std::string Columns(const HeaderPage& page, int line, int from, int to) {
  // Takes to - from + 1 characters starting at index from - 1, so Columns(page, 11, 39, 54) yields
  // the 16 characters of columns 39 to 54.
  return LineOf(page, line)
      .substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Returns a new run on each call, so changes made by one test never reach another.
RunData WorkedRun() { return floodwave::testing::PublishedWorkedExample(); }

TEST(HeaderPage, WorkedExampleLineForLine) {
  const std::string blank(kWidth, ' ');
  const std::string expected[24] = {
      TextAt(30, "RESULTS OF COMPUTATION FOR THE UNSTEADY FLOW WITH THE EXPLICIT METHOD"),
      TextAt(30, std::string(70, '=')),
      blank,
      blank,
      TextAt(39, "DATA CONCERNING THE CHANNEL AND THE UNIFORM FLOW"),
      TextAt(39, std::string(52, '-')),
      Padded(" CHANNEL WIDTH,          B (m) =             10.000   MANNING COEFFICIENT,     n =             "
             "             0.0300"),
      Padded(" SLOPES OF SIDES,                  m (-) =    2.000             DEPTH FOR UNIFORM FLOW,  hn "
             "(m) =            2.500"),
      Padded(" SLOPE OF THE CHANNEL BOTTOM,           Jf ( 0.00050             TOTAL CHANNEL LENGTH,         "
             "LT (m) =     5000.000"),
      blank,
      Padded("                 INITIAL DISCHARGE,   Q0 (M3/S  40.907                 INITIAL VELOCITY, U0 "
             "(m/s) =    1.091"),
      Padded("                                    CELERITY OF GRAVITY WAVE C0 (m/s) =         4.952"),
      blank,
      Padded("                                                     TIME TO PEAK,      t' (s) =      3600.00"),
      Padded(" DEFINITION OF THE TRIANGULAR HYDROGRAPH :          PEAK DISCHARGE, QMAX (m3/s) =    300.000"),
      Padded("                                                     TIME OF DECAY,   t'' (s) =       7200.00"),
      blank,
      Padded(" NUMBER OF STEPS, NDIV =    100      LENGTH OF STEPS, DX (m) =            50.000NUMBER OF "
             "NODES, NN=NDIV+1 =           101"),
      Padded(" TIME STEP,     DT (s) =      5.000  DURATION OF  COMPUTATIONS,   TMAX (   7200.000           "
             "FREQUENCY OF OUTPUT (  =    12"),
      blank,
      TextAt(30, "STATION 1                            STATION 2                            STATION 3"),
      Padded("      TIME        NODE NO =     1   X =      0.000    NODE NO =     51  X =    2500.000   NODE "
             "NO =     101 X =     5000.000"),
      TextAt(9,
             "T             Q          H          U              Q          H          U              Q      "
             "    H          U"),
      TextAt(8,
             "(s)          (m3/s)      (m)       (m/s)          (m3/s)      (m)       (m/s)          (m3/s)  "
             "    (m)       (m/s)"),
  };
  // Only the first 24 lines are compared, the heading block the expected array spells out.
  const HeaderPage page = BuildHeaderPage(WorkedRun());
  for (int line = 1; line <= 24; ++line) {
    EXPECT_EQ(LineOf(page, line), expected[line - 1]) << "line " << line;
  }
}

// The uniform flow as the dialogue derives it shows the same digits as the
// seven-digit values above.
TEST(HeaderPage, UniformFlowAsTheDialogueDerivesIt) {
  RunData run = WorkedRun();
  // Replaces the worked run's Qo, Uo and Co with values computed from its channel and cast to
  // float. The page must still show 40.907, 1.091 and 4.952, so the published and the derived
  // values round to the same digits.
  const UniformFlow uniform = ManningFlow(run.hn, MakeSection(run.B, run.m, run.Jf, run.n));
  run.Uo = static_cast<float>(uniform.V);
  run.Qo = static_cast<float>(uniform.Qn);
  run.Co = static_cast<float>(WaveCelerity(run.hn));
  const HeaderPage page = BuildHeaderPage(run);
  EXPECT_EQ(Columns(page, 11, 39, 54), "Q0 (M3/S  40.907");
  EXPECT_EQ(Columns(page, 11, 101, 108), "   1.091");
  EXPECT_EQ(Columns(page, 12, 78, 85), "   4.952");
}

TEST(HeaderPage, HeadingsStandWhereTheRowsPutTheirFields) {
  const HeaderPage page = BuildHeaderPage(WorkedRun());
  int k = 1;
  // The station headings start 37 columns apart, at 30, 67 and 104.
  for (int column : {30, 67, 104}) {
    EXPECT_EQ(Columns(page, 21, column, column + 8), "STATION " + std::to_string(k++));
  }
  const std::pair<int, char> letters[] = {{9, 'T'},  {23, 'Q'}, {34, 'H'}, {45, 'U'},  {60, 'Q'},
                                          {71, 'H'}, {82, 'U'}, {97, 'Q'}, {108, 'H'}, {119, 'U'}};
  for (const auto& [column, letter] : letters) {
    EXPECT_EQ(LineOf(page, 23)[static_cast<std::size_t>(column - 1)], letter) << column;
  }
  for (int column : {8, 21, 33, 43, 58, 70, 80, 95, 107, 117}) {
    EXPECT_EQ(LineOf(page, 24)[static_cast<std::size_t>(column - 1)], '(') << column;
  }
}

// The heading letters stand two columns left of the decimal points of the
// row fields, as the row layout's columns give them to a reader of the file.
TEST(HeaderPage, HeadingLettersLineUpWithTheRowColumns) {
  const HeaderPage page = BuildHeaderPage(WorkedRun());
  for (const text::FieldColumns& field : kStationRowColumns) {
    // With the field ending in column `to` and `decimals` digits after it, the decimal point sits
    // at to - decimals. A field ending at 30 with 3 decimals has its point at 27. Index point - 3
    // is column point - 2, which must hold a heading letter.
    const int point = field.to - field.decimals;
    EXPECT_NE(LineOf(page, 23)[static_cast<std::size_t>(point - 3)], ' ') << point;
  }
}

// The published places of the values, as a reader of the file takes them.
TEST(HeaderPage, FieldPlacesHoldTheirValues) {
  const HeaderPage page = BuildHeaderPage(WorkedRun());
  // Reads the columns a published Place names, so the checks use the same places a reader of the
  // file uses.
  const auto at = [&](const header_fields::Place& place) {
    return Columns(page, place.line, place.from, place.to);
  };
  EXPECT_EQ(at(header_fields::kB.place), " 10.000");
  EXPECT_EQ(at(header_fields::kJf.place), " 0.00050");
  EXPECT_EQ(at(header_fields::kQo.place), "  40.907");
  EXPECT_EQ(at(header_fields::kTMAX.place), "   7200.000");
  EXPECT_EQ(at(header_fields::kNFREQ.place), "   12");
  EXPECT_EQ(at(header_fields::kX3.place), "5000.000");
  // Twenty-four places are published.
  EXPECT_EQ(header_fields::kPlaces.size(), 24u);
}

// Values too wide for their fields, small values and degenerate choices:
// each changes one field of the worked run and checks its columns.
TEST(HeaderPage, FieldEdgeCases) {
  struct Case {
    const char* what;
    // A function pointer suffices because each change is a lambda with no captures.
    void (*change)(RunData&);
    int line, from, to;
    std::string_view shown;
  };
  // In the first case, 20000.000 needs 9 columns but columns 109 to 116 hold 8, so the field fills
  // with asterisks. Station X is (node - 1) * DX, so node 51 with DX 200 gives 10000.000, again
  // too wide.
  const Case cases[] = {
      {"channel of 20 km", [](RunData& r) { r.LT = 20000; }, 9, 109, 116, "********"},
      {"space step of 200 m", [](RunData& r) { r.DX = 200; }, 18, 73, 80, " 200.000"},
      {"station 10 km down", [](RunData& r) { r.DX = 200; }, 22, 80, 87, "********"},
      {"station beyond 10 km", [](RunData& r) { r.DX = 200; }, 22, 117, 124, "********"},
      {"station just below 10 km",
       [](RunData& r) {
         // Node 51 with DX 199.99998 gives an X that prints as 9999.999, the widest value still
         // shown.
         r.NSTAT[1] = 51;
         r.DX = 199.99998f;
       },
       22, 80, 87, "9999.999"},
      {"Manning 0.025 fills F6.4", [](RunData& r) { r.n = 0.025f; }, 7, 109, 114, "0.0250"},
      {"Manning of 10 overflows F6.4", [](RunData& r) { r.n = 10; }, 7, 109, 114, "******"},
      {"slope 0.001 over the label", [](RunData& r) { r.Jf = 0.001f; }, 9, 41, 52, "Jf ( 0.00100"},
      {"negative width", [](RunData& r) { r.B = -0.5f; }, 7, 45, 51, " -0.500"},
      {"one space step", [](RunData& r) { r.NN = 2; }, 18, 29, 31, "  1"},
      {"two nodes", [](RunData& r) { r.NN = 2; }, 18, 120, 122, "  2"},
      {"frequency 99999", [](RunData& r) { r.NFREQ = 99999; }, 19, 120, 124, "99999"},
      {"frequency 100000", [](RunData& r) { r.NFREQ = 100000; }, 19, 120, 124, "*****"},
      {"duration over the label", [](RunData& r) { r.TMAX = 1234567.5f; }, 19, 67, 83, "TMAX (1234567.500"},
      {"duration of 1e7 s", [](RunData& r) { r.TMAX = 1e7f; }, 19, 73, 83, "***********"},
      {"time to peak just below 1e6", [](RunData& r) { r.TPEAK = 999999.9375f; }, 14, 85, 93, "999999.94"},
      {"time of decay 1e6", [](RunData& r) { r.TDECAY = 1e6f; }, 16, 85, 93, "*********"},
      {"discharge over the marker", [](RunData& r) { r.Qo = 0.25f; }, 11, 39, 54, "Q0 (M3/S   0.250"},
      {"discharge not a number", [](RunData& r) { r.Qo = std::numeric_limits<float>::quiet_NaN(); }, 11, 47,
       54, "     NaN"},
      {"infinite celerity", [](RunData& r) { r.Co = std::numeric_limits<float>::infinity(); }, 12, 78, 85,
       "Infinity"},
      {"node number 1000", [](RunData& r) { r.NSTAT[2] = 1000; }, 22, 105, 107, "***"},
      {"lowest node number", [](RunData& r) { r.NSTAT[0] = std::numeric_limits<std::int32_t>::min(); }, 22,
       31, 33, "***"},
      {"lowest node count", [](RunData& r) { r.NN = std::numeric_limits<std::int32_t>::min(); }, 18, 29, 31,
       "***"},
  };
  // Each case changes its own fresh run, so no case inherits another's change.
  for (const Case& c : cases) {
    RunData run = WorkedRun();
    c.change(run);
    const HeaderPage page = BuildHeaderPage(run);
    EXPECT_EQ(Columns(page, c.line, c.from, c.to), c.shown) << c.what;
  }
}

TEST(HeaderPage, EveryStationAtTheUpstreamEnd) {
  RunData run = WorkedRun();
  run.NSTAT = {1, 1, 1};
  const HeaderPage page = BuildHeaderPage(run);
  EXPECT_EQ(LineOf(page, 22),
            Padded("      TIME        NODE NO =     1   X =      0.000    NODE NO =      1  X "
                   "=       0.000   NODE NO =       1 X =        0.000"));
}

TEST(HeaderPage, NdivIsNotRead) {
  RunData run = WorkedRun();
  run.NDIV = 7;
  // The steps field shows 100 from the worked run's NN of 101, even after NDIV is set to 7. The
  // "one space step" case above shows 1 for NN = 2, so the page shows NN - 1 here.
  EXPECT_EQ(Columns(BuildHeaderPage(run), 18, 29, 31), "100");
}

}  // namespace
}  // namespace floodwave
