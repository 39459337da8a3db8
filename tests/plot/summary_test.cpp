// The summary of the worked channel against figures computed by a separate
// script from the same results file (tests/plot/data/summary_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "companion/wave_events.h"
#include "plot/plot_runner.h"
#include "plot/summary.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::plot::testing;
using floodwave::testing::TempDir;

using Table = std::map<std::string, std::string>;  // column -> cell

// Rows of a CSV text by station, each as column -> cell.
std::map<std::string, Table> ByStation(const std::string& text) {
  const auto rows = CsvRows(text);
  std::map<std::string, Table> out;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    Table t;
    for (std::size_t c = 0; c < rows[0].size() && c < rows[i].size(); ++c) t[rows[0][c]] = rows[i][c];
    out[t["station"]] = t;
  }
  return out;
}

// Whether the summary's figure, shown with its decimals, is the reference
// value rounded there.
void ExpectSame(const Table& summary, const Table& reference, const std::string& column, double tolerance,
                const std::string& station) {
  const std::string& a = summary.at(column);
  const std::string& b = reference.at(column);
  if (b.empty()) {
    EXPECT_EQ(a, "") << column << " station " << station;
    return;
  }
  ASSERT_FALSE(a.empty()) << column << " station " << station;
  EXPECT_NEAR(std::stod(a), std::stod(b), tolerance) << column << " station " << station;
}

void CheckAgainstReference(const std::string& answers, const std::string& name, bool expect_continuity) {
  const auto python3 = FindProgram("python3");
  if (!python3) GTEST_SKIP() << "python3 is needed for the reference figures";
  TempDir dir;
  MakeResults(dir, answers);
  const CommandRun reference =
      RunTool(*python3, dir, {FLOODWAVE_TEST_DATA "/plot/data/summary_reference.py", name,
                              std::to_string(companion::kBackToQoPercent)});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const CommandRun plot = Plot({"--summary-csv", dir / "summary.csv", dir / name});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const auto ours = ByStation(floodwave::testing::ReadFile(dir / "summary.csv"));
  const auto theirs = ByStation(reference.out);
  ASSERT_EQ(ours.size(), 3u);
  ASSERT_EQ(theirs.size(), 3u);
  for (const auto& [station, ref] : theirs) {
    const Table& s = ours.at(station);
    // Copied as printed: the same text.
    for (const char* c : {"peak_discharge_m3s", "peak_time_s", "max_depth_m", "max_velocity_ms", "lag_s"}) {
      EXPECT_EQ(s.at(c), ref.at(c)) << c << " station " << station;
    }
    ExpectSame(s, ref, "attenuation_qmax_pct", 0.005 + 1e-9, station);
    ExpectSame(s, ref, "peak_celerity_ms", 0.0005 + 1e-9, station);
    ExpectSame(s, ref, "kinematic_celerity_ms", 0.0005 + 1e-6, station);
    ExpectSame(s, ref, "volume_m3", 0.05 + 1e-6, station);
    ExpectSame(s, ref, "flood_volume_m3", 0.05 + 1e-6, station);
    ExpectSame(s, ref, "continuity_pct", 0.005 + 1e-9, station);
    EXPECT_EQ(s.at("continuity_pct").empty(), !expect_continuity) << station;
  }
}

TEST(SummaryAgainstReference, WorkedChannelExample) {
  CheckAgainstReference(WorkedAnswers("0.25", "7200", "240", "WAVE.RES"), "WAVE.RES", false);
}

TEST(SummaryAgainstReference, WorkedChannelUntilTheWaveHasPassed) {
  CheckAgainstReference(WorkedAnswers("0.125", "40000", "480", "LONG.RES"), "LONG.RES", true);
}

TEST(KinematicCelerity, RectangularWideChannelIsFiveThirdsOfTheVelocity) {
  // A very wide rectangle: R -> h, so dQ/dA -> 5/3 V.
  const std::optional<double> c = KinematicCelerity(1.0e6f, 0, 0.001f, 0.03f, 1.0f);
  ASSERT_TRUE(c);
  const double V = std::pow(1.0, 2.0 / 3.0) * std::sqrt(0.001) / 0.03;
  EXPECT_NEAR(*c, 5.0 / 3.0 * V, 1e-4);
  EXPECT_FALSE(KinematicCelerity(0, 0, 0.001f, 0.03f, 1.0f)) << "no section";
}

}  // namespace
}  // namespace floodwave::plot
