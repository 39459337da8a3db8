// The CSV of a run against the rows of its results file, field for field.
// The rows are cut out of the file here at the columns the results file is
// documented with, not by the reader under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_runner.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::plot::testing;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Columns of the time and of Q, H, U of each station: 4-13, then from 19
// every 37 columns, fields of 10 separated by one blank.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> f = {Trim(row.substr(3, 10))};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      std::string v = Trim(row.substr(static_cast<std::size_t>(18 + 37 * k + 11 * i), 10));
      if (v.find('*') != std::string::npos || v == "NaN" || v.find("Inf") != std::string::npos) v.clear();
      f.push_back(v);
    }
  }
  return f;
}

TEST(RowCsv, EqualsTheRowsOfItsResultsFile) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "7200", "240", "WAVE.RES"));
  const CommandRun plot = Plot({"--csv", dir / "rows.csv", dir / "WAVE.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(plot.out, "") << "with only --csv, nothing else is written";

  const std::vector<std::string> lines = floodwave::testing::Lines(ReadFile(dir / "WAVE.RES"));
  const auto csv = CsvRows(ReadFile(dir / "rows.csv"));
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv[0], (std::vector<std::string>{"time_s", "station", "node", "distance_m", "discharge_m3s",
                                              "depth_m", "velocity_ms"}));
  const std::vector<std::string> nodes = {"1", "51", "101"};
  const std::vector<std::string> x = {"0.000", "2500.000", "5000.000"};
  std::size_t c = 1;
  int rows = 0;
  for (std::size_t i = 24; i < lines.size() && lines[i].size() == 124; ++i, ++rows) {
    const std::vector<std::string> f = Fields(lines[i]);
    for (std::size_t k = 0; k < 3; ++k, ++c) {
      ASSERT_LT(c, csv.size());
      EXPECT_EQ(csv[c], (std::vector<std::string>{f[0], std::to_string(k + 1), nodes[k], x[k], f[1 + 3 * k],
                                                  f[2 + 3 * k], f[3 + 3 * k]}))
          << "line " << i + 1 << " station " << k + 1;
    }
  }
  EXPECT_EQ(rows, 121);
  EXPECT_EQ(c, csv.size()) << "one CSV line per row and station, nothing more";
}

TEST(RowCsv, SeveralFilesBeginEachLineWithTheFileName) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "600", "240", "A.RES"));
  MakeResults(dir, WorkedAnswers("0.125", "600", "480", "B.RES"));
  const CommandRun plot = Plot({"--csv", "-", dir / "A.RES", dir / "B.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const auto csv = CsvRows(plot.out);
  ASSERT_EQ(csv.size(), 1u + 2 * 11 * 3);
  EXPECT_EQ(csv[0][0], "file");
  EXPECT_EQ(csv[1][0], dir / "A.RES");
  EXPECT_EQ(csv[1][1], "0.00");
  EXPECT_EQ(csv.back()[0], dir / "B.RES");
  EXPECT_EQ(csv.back()[1], "600.00");
}

}  // namespace
}  // namespace floodwave::plot
