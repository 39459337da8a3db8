// The study's figure from a small study.csv: round axes over the values the
// study has, exponent labels for volumes, and every run drawn by its kind.
#include "study/study_figure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "companion/summary_columns.h"
#include "support/temp_files.h"

namespace floodwave::study {
namespace {

using companion::kFirstFigure;
using companion::kStudyColumnNames;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A row of study.csv: every figure `value` but the volume and the
// continuity (left unknown, as a summary may leave it).
std::string Row(const char* n, const char* ending, int station, double value, double volume) {
  std::string row = std::string(n) + ",100," + ending + "," + std::to_string(station);
  for (std::size_t c = 1; c < kStudyColumnNames.size(); ++c) {
    const std::string_view column = kStudyColumnNames[c];
    row += ",";
    if (column == "continuity_pct") continue;
    if (c >= kFirstFigure) row += std::to_string(column == "volume_m3" ? volume : value);
    else row += std::to_string(station);
  }
  return row + "\n";
}

// A row of a run without result: no figure.
std::string NoResult(const char* n, const char* ending) {
  return std::string(n) + ",100," + ending + ",1" + std::string(kStudyColumnNames.size() - 1, ',') + "\n";
}

TEST(StudyFigure, DrawsEveryRunOnRoundAxes) {
  TempDir dir;
  std::string csv = "n,QMAX,ending,";
  for (std::size_t c = 0; c < kStudyColumnNames.size(); ++c) {
    csv += std::string(c ? "," : "") + std::string(kStudyColumnNames[c]);
  }
  csv += "\n";
  for (int k = 1; k <= 3; ++k) {
    csv += Row("0.02", "normal", k, 1 + k, k == 3 ? 1.5e6 : 1e6 + (k - 1) * 2e5);
  }
  csv += Row("0.04", "courant", 1, 1.5, 1.1e6);
  // Runs without result: a failure and two refused rows, one of them with
  // a roughness far beyond the study's, which must not stretch its axis.
  csv += NoResult("0.03", "failed");
  csv += NoResult("0.025", "refused");
  csv += NoResult("0.5", "refused");
  WriteFile(dir / "study.csv", csv);

  std::ostringstream err;
  ASSERT_TRUE(DrawStudy(dir / "study.csv", dir / "study.svg", {"n", "QMAX"}, err)) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "study.svg.part"));
  const std::string svg = ReadFile(dir / "study.svg");
  ASSERT_EQ(svg.rfind("</svg>\n"), svg.size() - 7) << "a whole document";

  // One column (QMAX does not vary) and a row per figure some run gives.
  constexpr std::size_t kRows = kStudyColumnNames.size() - kFirstFigure - 1;
  EXPECT_EQ(Count(svg, "font-weight=\"bold\">n</text>"), 1u);
  EXPECT_EQ(Count(svg, ">QMAX<"), 0u);
  EXPECT_EQ(Count(svg, ">No run gives: continuity_pct.<"), 1u);
  // The roughness axis covers the runs' values in round steps, in each row.
  for (const char* tick : {">0.020<", ">0.025<", ">0.030<", ">0.035<", ">0.040<"}) {
    EXPECT_EQ(Count(svg, tick), kRows) << tick;
  }
  EXPECT_EQ(Count(svg, ">0.050<") + Count(svg, ">0.5<") + Count(svg, ">0.1<"), 0u);
  // Volumes of a million and more in exponent form, only on their axis.
  for (const char* tick : {">1e+06<", ">1.2e+06<", ">1.4e+06<", ">1.6e+06<"}) {
    EXPECT_EQ(Count(svg, tick), 1u) << tick;
  }
  EXPECT_EQ(Count(svg, ">1200000<"), 0u);
  // Points: three stations of the normal run, full; the stopped run open;
  // under the axis a cross for the failure and one for the refused row in
  // the study's range, in every row (and one of each in the legend).
  EXPECT_EQ(Count(svg, "r=\"2.2\""), 3 * kRows);
  EXPECT_EQ(Count(svg, "r=\"2.6\" fill=\"none\" stroke=\"#1f77b4\""), kRows);
  EXPECT_EQ(Count(svg, "fill=\"#c00000\">\u00d7<"), kRows);
  EXPECT_EQ(Count(svg, "fill=\"#888888\">\u00d7<"), kRows);
  EXPECT_EQ(Count(svg, "fill=\"#c00000\" font-weight=\"bold\">\u00d7<"), 1u);
}

// Suspect runs, whatever their reason (the figure takes the suspect column
// as it is): a square at their value, or at the panel's edge when beyond
// the trusted runs' range, which they never stretch; under the axis when
// they have no finite value; each reason in the legend, the rest counted.
TEST(StudyFigure, SuspectRunsDrawnApart) {
  TempDir dir;
  std::string csv = "n,QMAX,ending,";
  for (std::size_t c = 0; c < kStudyColumnNames.size(); ++c) {
    csv += std::string(c ? "," : "") + std::string(kStudyColumnNames[c]);
  }
  csv += ",suspect\n";
  const auto with = [](std::string row, const std::string& suspect) {
    row.pop_back();
    return row + "," + suspect + "\n";
  };
  csv += with(Row("0.02", "normal", 1, 2, 1e6), "");
  csv += with(Row("0.04", "normal", 1, 4, 1e6), "");
  const struct {
    const char* n;
    double value;
    const char* reason;
  } suspects[] = {
      {"0.03", 6000, "negative depth in the results"},
      {"0.03", 3, "oscillating from 5400 s"},
      {"0.035", 3.5, "roughness n -0.035 is negative"},
      {"0.025", 2.5, "a fourth reason"},
      {"0.025", 2.5, "a fifth reason"},
  };
  for (const auto& c : suspects) csv += with(Row(c.n, "normal", 1, c.value, 1e6), c.reason);
  csv += with(NoResult("0.03", "normal"), "non-finite values in the results");
  WriteFile(dir / "study.csv", csv);

  std::ostringstream err;
  ASSERT_TRUE(DrawStudy(dir / "study.csv", dir / "study.svg", {"n", "QMAX"}, err)) << err.str();
  const std::string svg = ReadFile(dir / "study.svg");
  constexpr std::size_t kRows = kStudyColumnNames.size() - kFirstFigure - 1;
  // The trusted runs' values alone set the axes: 2 to 4, not 6000.
  EXPECT_EQ(Count(svg, ">6000<") + Count(svg, ">6e+03<"), 0u);
  EXPECT_EQ(Count(svg, "text-anchor=\"end\">4.0<"), kRows - 1);
  // Two trusted points a row, full circles; the suspect ones squares, one
  // a cell (the two at 2.5 share one; in the volumes' row, all at 1e6,
  // those at 0.03 too): four a row, three in the volumes'; and in every
  // row the run without a finite value as a square under the axis.
  EXPECT_EQ(Count(svg, "r=\"2.2\""), 2 * kRows);
  EXPECT_EQ(Count(svg, "width=\"5\" height=\"5\" fill=\"none\" stroke=\"#e07000\""),
            4 * (kRows - 1) + 3 + kRows);
  EXPECT_NE(svg.find(
                ">suspect, drawn apart and left out of the axes' ranges: negative depth in the results | "
                "oscillating from 5400 s | roughness n -0.035 is negative | and 3 more (study.csv, column "
                "suspect)<"),
            std::string::npos);
}

TEST(StudyFigure, UnreadableTableIsReported) {
  TempDir dir;
  std::ostringstream err;
  EXPECT_FALSE(DrawStudy(dir / "none.csv", dir / "study.svg", {"n"}, err));
  EXPECT_EQ(err.str(), "floodwave-study: " + dir / "none.csv" + ": cannot be read\n");
  WriteFile(dir / "other.csv", "a,b\n1,2\n");
  err.str("");
  EXPECT_FALSE(DrawStudy(dir / "other.csv", dir / "study.svg", {"n"}, err));
  EXPECT_EQ(err.str(), "floodwave-study: " + dir / "other.csv" + ":1: not a study's table\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "study.svg"));
}

}  // namespace
}  // namespace floodwave::study
