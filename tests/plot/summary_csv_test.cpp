// The summary CSV as floodwave-plot writes it, read back by the reader
// floodwave-study gathers with: every figure lands under its own column,
// and the column names are those the manual page documents.
#include <gtest/gtest.h>

#include <string>

#include "companion/summary_csv.h"
#include "plot/summary_output.h"

namespace floodwave::plot {
namespace {

using companion::SummaryColumn;

// Looks up one column's cell in a row the reader returns, by the position IndexOf gives that
// column.
std::string Cell(const companion::SummaryCells& cells, SummaryColumn c) {
  return cells[companion::IndexOf(c)];
}

// The header the manual page and the README give; users' scripts and every
// gathered study depend on it.
TEST(SummaryCsv, HeaderIsTheDocumentedOne) {
  // The order here is the order of the cells in every row; peak_status and the columns after it
  // are the ones a reader accepts as missing (see the last test).
  EXPECT_EQ(companion::SummaryCsvHeader(),
            "file,station,node,distance_m,peak_discharge_m3s,peak_time_s,max_depth_m,max_velocity_ms,"
            "attenuation_qmax_pct,attenuation_first_pct,lag_s,peak_celerity_ms,kinematic_celerity_ms,"
            "dynamic_celerity_plus_ms,dynamic_celerity_minus_ms,volume_m3,flood_volume_m3,continuity_pct,"
            "ending,last_time_s,peak_status,B_m,m,Jf,n,hn_m,LT_m,Qo_m3s,QMAX_m3s,DT_s,NDIV,"
            "kinematic_celerity_peak_ms,dynamic_celerity_section_plus_ms,dynamic_celerity_section_minus_ms,"
            "oscillating_from_s");
}

// One RunSummary goes through SummaryCsvRows and back through ReadSummaryCsv, so a figure written
// under the wrong column or with the wrong decimals shows up.
TEST(SummaryCsv, EveryFigureIsReadBackUnderItsColumn) {
  RunSummary run;
  // A leading blank and a comma: the writer must keep them inside one cell, or the row would split
  // into an extra column.
  run.file = " odd, name.RES";
  run.kinematic_celerity_ms = 1.111;
  run.dynamic_plus_ms = 2.222;
  run.dynamic_minus_ms = -3.333;
  run.dynamic_section_plus_ms = 4.444;
  run.dynamic_section_minus_ms = -5.555;
  run.ending = companion::Ending::kCourant;
  run.last_time = "3180.00";
  // Ten cells in header order, B_m through NDIV; the checks below pick B, Jf, Qo and NDIV from it.
  run.run_data = {"10.000",   "2.000",  "0.00100", "0.0300", "2.000",
                  "1000.000", "38.296", "50.000",  "1.000",  "100"};
  // Each station's figures are built from k so they differ between stations: for k = 2, peak_q is
  // "21.500", peak_time "22.00" and attenuation_qmax_pct 7.0.
  for (int k = 1; k <= 3; ++k) {
    StationSummary& st = run.stations[static_cast<std::size_t>(k - 1)];
    st.station = k;
    st.node = 10 * k;
    st.distance = std::to_string(100 * k) + ".000";
    st.peak_q = std::to_string(k) + "1.500";
    st.peak_time = std::to_string(k) + "2.00";
    st.max_depth = std::to_string(k) + "3.000";
    st.max_velocity = std::to_string(k) + "4.000";
    st.attenuation_qmax_pct = 5.0 + k;
    st.attenuation_first_pct = 6.0 + k;
    st.lag_s = 7.0 + k;
    st.peak_celerity_ms = 8.0 + k;
    st.volume_m3 = 9.0 + k;
    st.flood_volume_m3 = 10.0 + k;
    // Station 1 has no continuity, so its cell must come back empty rather than as zero.
    if (k > 1) st.continuity_pct = 11.0 + k;
    st.kinematic_peak_ms = 12.0 + k;
  }
  std::string problem;
  const auto lines =
      companion::ReadSummaryCsv(companion::SummaryCsvHeader() + "\n" + SummaryCsvRows(run), problem);
  ASSERT_TRUE(lines) << problem;
  // Three stations give three rows; the header line is not among them.
  ASSERT_EQ(lines->size(), 3u);
  const companion::SummaryCells& second = (*lines)[1];
  EXPECT_EQ(Cell(second, SummaryColumn::kFile), " odd, name.RES");
  EXPECT_EQ(Cell(second, SummaryColumn::kStation), "2");
  EXPECT_EQ(Cell(second, SummaryColumn::kNode), "20");
  EXPECT_EQ(Cell(second, SummaryColumn::kDistance), "200.000");
  EXPECT_EQ(Cell(second, SummaryColumn::kPeakDischarge), "21.500");
  EXPECT_EQ(Cell(second, SummaryColumn::kPeakTime), "22.00");
  EXPECT_EQ(Cell(second, SummaryColumn::kMaxDepth), "23.000");
  EXPECT_EQ(Cell(second, SummaryColumn::kMaxVelocity), "24.000");
  // The numeric figures come back with the decimals the writer gives them: two for percentages and
  // lag, three for celerities, one for volumes (9 + 2 gives "11.0").
  EXPECT_EQ(Cell(second, SummaryColumn::kAttenuationQmax), "7.00");
  EXPECT_EQ(Cell(second, SummaryColumn::kAttenuationFirst), "8.00");
  EXPECT_EQ(Cell(second, SummaryColumn::kLag), "9.00");
  EXPECT_EQ(Cell(second, SummaryColumn::kPeakCelerity), "10.000");
  EXPECT_EQ(Cell(second, SummaryColumn::kKinematicCelerity), "1.111");
  EXPECT_EQ(Cell(second, SummaryColumn::kDynamicCelerityPlus), "2.222");
  EXPECT_EQ(Cell(second, SummaryColumn::kDynamicCelerityMinus), "-3.333");
  EXPECT_EQ(Cell(second, SummaryColumn::kVolume), "11.0");
  EXPECT_EQ(Cell(second, SummaryColumn::kFloodVolume), "12.0");
  EXPECT_EQ(Cell(second, SummaryColumn::kContinuity), "13.00");
  EXPECT_EQ(Cell(second, SummaryColumn::kEnding), "courant");
  EXPECT_EQ(Cell(second, SummaryColumn::kLastTime), "3180.00");
  EXPECT_EQ(Cell((*lines)[0], SummaryColumn::kContinuity), "");
  EXPECT_EQ(Cell(second, SummaryColumn::kB), "10.000");
  EXPECT_EQ(Cell(second, SummaryColumn::kJf), "0.00100");
  EXPECT_EQ(Cell(second, SummaryColumn::kQo), "38.296");
  EXPECT_EQ(Cell(second, SummaryColumn::kNDIV), "100");
  EXPECT_EQ(Cell(second, SummaryColumn::kKinematicCelerityPeak), "14.000");
  EXPECT_EQ(Cell(second, SummaryColumn::kDynamicCeleritySectionPlus), "4.444");
  EXPECT_EQ(Cell(second, SummaryColumn::kDynamicCeleritySectionMinus), "-5.555");
}

// A summary whose columns are named otherwise (another version of the
// plot program) is refused by name, not gathered with empty cells.
TEST(SummaryCsv, AColumnNamedOtherwiseIsRefused) {
  std::string header = companion::SummaryCsvHeader();
  header.replace(header.find("lag_s"), 5, "lag");
  std::string problem;
  // A header with no rows is enough to check the columns; the problem names the line and the
  // missing column.
  EXPECT_FALSE(companion::ReadSummaryCsv(header + "\n", problem));
  EXPECT_EQ(problem, "line 1: no column lag_s");
  // More columns than the table knows are fine.
  EXPECT_TRUE(companion::ReadSummaryCsv(companion::SummaryCsvHeader() + ",extra\n", problem));
  // A summary of the first version, without the columns added since, is
  // read with those cells empty.
  const std::string first_version =
      companion::SummaryCsvHeader().substr(0, companion::SummaryCsvHeader().find(",peak_status"));
  // Nineteen commas make one row of twenty empty cells, matching that header.
  const auto old = companion::ReadSummaryCsv(first_version + "\n" + std::string(19, ',') + "\n", problem);
  ASSERT_TRUE(old) << problem;
  // A column the header lacks reads as an empty cell.
  EXPECT_EQ(Cell(old->at(0), SummaryColumn::kPeakStatus), "");
  header = companion::SummaryCsvHeader();
  header.replace(header.find("last_time_s"), 11, "last_time");
  // last_time_s lies inside that shorter header, so renaming it is still refused: only the columns
  // from peak_status on may be absent.
  EXPECT_FALSE(companion::ReadSummaryCsv(header + "\n", problem));
  EXPECT_EQ(problem, "line 1: no column last_time_s");
}

}  // namespace
}  // namespace floodwave::plot
