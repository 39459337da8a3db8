// The summary of the worked channel against figures computed by a separate
// script from the same results file (tests/plot/data/summary_reference.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "companion/results_fixture.h"
#include "companion/wave_events.h"
#include "plot/plot_runner.h"
#include "plot/summary.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::plot::testing;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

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
  const CommandRun reference = RunTool(*python3, dir,
                                       {FLOODWAVE_TEST_DATA "/plot/data/summary_reference.py", name,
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
    ExpectSame(s, ref, "kinematic_celerity_peak_ms", 0.0005 + 1e-6, station);
    ExpectSame(s, ref, "dynamic_celerity_section_plus_ms", 0.0005 + 1e-6, station);
    ExpectSame(s, ref, "dynamic_celerity_section_minus_ms", 0.0005 + 1e-6, station);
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

// ---- results files that mislead a summary ----

using companion::Ending;
using companion::testing::Channel;
using companion::testing::ResultsText;
using companion::testing::RowValues;

// A triangular wave of `height` above Qo peaking at row `peak` and
// `width` rows wide on each side; flat at Qo elsewhere.
float Wave(const RunData& run, int row, int peak, float height, int width = 4) {
  const int d = row > peak ? row - peak : peak - row;
  if (d >= width) return run.Qo;
  return run.Qo + height * static_cast<float>(width - d) / static_cast<float>(width);
}

// `count` rows 60 s apart with each station's wave peaking at peaks[k]
// with heights[k]; depths and velocities follow the discharge.
std::vector<RowValues> WaveRows(const RunData& run, int count, std::array<int, 3> peaks,
                                std::array<float, 3> heights) {
  std::vector<RowValues> rows;
  for (int i = 0; i < count; ++i) {
    RowValues r{};
    r[0] = static_cast<float>(i) * 60;
    for (std::size_t k = 0; k < 3; ++k) {
      const float q = Wave(run, i, peaks[k], heights[k]);
      r[1 + 3 * k] = q;
      r[2 + 3 * k] = 2.0f + (q - run.Qo) / 100;
      r[3 + 3 * k] = 1.3f + (q - run.Qo) / 1000;
    }
    rows.push_back(r);
  }
  return rows;
}

struct MisleadingCase {
  std::string name;
  RunData run;
  std::vector<RowValues> rows;
  Ending ending;
  std::array<std::string, 3> status;
  std::string note;  // a note floodwave-plot must give, empty for none
};

std::vector<MisleadingCase> MisleadingCases() {
  std::vector<MisleadingCase> cases;
  const RunData run = Channel();
  // Station 3 departs from Qo by 0.014 m3/s only, its largest value in the
  // last row: the wave has not reached it.
  {
    auto rows = WaveRows(run, 20, {5, 9, 40}, {11.7f, 10.0f, 0});
    rows.back()[7] = run.Qo + 0.014f;
    cases.push_back({"not_arrived", run, rows, Ending::kNormal, {"peak", "peak", "not_arrived"}, ""});
  }
  // The run stopped while the wave was still rising at station 3.
  cases.push_back({"rising",
                   run,
                   WaveRows(run, 12, {4, 8, 13}, {11.7f, 10.0f, 9.0f}),
                   Ending::kDepth,
                   {"peak", "peak", "rising_at_end"},
                   ""});
  // Asterisks over station 2's true peak.
  {
    auto rows = WaveRows(run, 20, {5, 9, 13}, {11.7f, 10.0f, 9.0f});
    rows[9][4] = 2.0e7f;
    cases.push_back({"asterisks",
                     run,
                     rows,
                     Ending::kNormal,
                     {"peak", "gap", "peak"},
                     "station 2: 1 row without a printed discharge"});
  }
  // Discharges above 10^6 m3/s at stations 2 and 3 around their peaks.
  {
    auto rows = WaveRows(run, 20, {5, 9, 13}, {11.7f, 10.0f, 9.0f});
    for (int i = 7; i <= 15; ++i) {
      rows[static_cast<std::size_t>(i)][4] = 3.0e6f;
      rows[static_cast<std::size_t>(i)][7] = 3.0e6f;
    }
    cases.push_back({"huge",
                     run,
                     rows,
                     Ending::kNormal,
                     {"peak", "gap", "gap"},
                     "station 3: 9 rows without a printed discharge"});
  }
  // A stop at the first step: one row at T = 0, all at Qo.
  cases.push_back({"stop_at_zero",
                   run,
                   WaveRows(run, 1, {40, 40, 40}, {0, 0, 0}),
                   Ending::kCourant,
                   {"not_arrived", "not_arrived", "not_arrived"},
                   ""});
  // A stop by a run check before the inflow peaked (t' = 600 s, the last row
  // at 540 s): station 2's largest value inside the rows is a swing of the
  // instability, the flow still rising; the same rows ending normally show
  // a peak there.
  for (const Ending ending : {Ending::kCourant, Ending::kNormal}) {
    const bool stopped = ending == Ending::kCourant;
    cases.push_back({stopped ? "stopped_while_inflow_rises" : "same_rows_normal_end",
                     run,
                     WaveRows(run, 10, {3, 6, 30}, {11.7f, 10.0f, 9.0f}),
                     ending,
                     {stopped ? "rising_at_end" : "peak", stopped ? "rising_at_end" : "peak", "not_arrived"},
                     ""});
  }
  // A discharge not printed next to nothing else: the peak is still known.
  {
    auto rows = WaveRows(run, 20, {5, 9, 13}, {11.7f, 10.0f, 9.0f});
    rows[17][7] = companion::testing::kNaN;
    cases.push_back({"missing_far_from_peak",
                     run,
                     rows,
                     Ending::kNormal,
                     {"peak", "peak", "peak"},
                     "station 3: 1 row without a printed discharge (asterisks or NaN)"});
  }
  return cases;
}

TEST(SummaryPeakStatus, OnlyARealPeakGivesAttenuationLagAndCelerity) {
  TempDir dir;
  for (const MisleadingCase& c : MisleadingCases()) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / (c.name + ".res"), ResultsText(c.run, c.rows, c.ending));
    const CommandRun r = Plot({"--summary-csv", "-", dir / (c.name + ".res")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto summary = ByStation(r.out);
    ASSERT_EQ(summary.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const Table& st = summary.at(std::to_string(k + 1));
      EXPECT_EQ(st.at("peak_status"), c.status[k]) << "station " << k + 1;
      const bool peak = c.status[k] == "peak";
      for (const char* figure :
           {"attenuation_qmax_pct", "attenuation_first_pct", "lag_s", "kinematic_celerity_peak_ms"}) {
        EXPECT_EQ(st.at(figure).empty(), !peak) << figure << " station " << k + 1;
      }
      if (!peak) {
        EXPECT_EQ(st.at("peak_celerity_ms"), "") << "station " << k + 1;
      }
    }
    if (c.note.empty()) {
      EXPECT_EQ(r.err.find("without a printed discharge"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.name + ".res: note: " + c.note), std::string::npos) << r.err;
    }
  }
}

TEST(SummaryPeakStatus, TheTableShowsTheStatusAndADashForWhatIsNotKnown) {
  TempDir dir;
  const RunData run = Channel();
  WriteFile(dir / "r.res",
            ResultsText(run, WaveRows(run, 12, {4, 8, 13}, {11.7f, 10.0f, 9.0f}), Ending::kDepth));
  const CommandRun r = Plot({"--summary", dir / "r.res"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, third;
  while (std::getline(lines, line)) {
    if (line.rfind("      3", 0) == 0 || line.rfind("3 ", 0) == 0 ||
        line.find("rising_at_end") != std::string::npos) {
      third = line;
    }
  }
  ASSERT_NE(third.find("rising_at_end"), std::string::npos) << r.out;
  EXPECT_NE(third.find("  -  "), std::string::npos) << third;
}

// Stations listed downstream first: the lags and the attenuation are taken
// from the most upstream station, so none is negative. A plateau of equal
// printed values takes its first time; the two attenuations of the
// reference's own peak agree digit for digit when it equals QMAX.
TEST(SummaryReference, TheMostUpstreamStationIsTheReference) {
  TempDir dir;
  RunData run = Channel();
  run.NSTAT = {run.NN, run.NN / 2 + 1, 1};
  auto rows = WaveRows(run, 24, {13, 9, 5}, {9.0f, 10.0f, 11.7f});
  rows[6][7] = rows[5][7];  // station 3 (upstream) holds its peak for two rows
  WriteFile(dir / "rev.res", ResultsText(run, rows, Ending::kNormal));
  const CommandRun r = Plot({"--summary-csv", "-", dir / "rev.res"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = ByStation(r.out);
  EXPECT_EQ(s.at("3").at("lag_s"), "0.00");
  EXPECT_EQ(s.at("3").at("peak_time_s"), "300.00") << "the first time of the plateau";
  EXPECT_EQ(s.at("2").at("lag_s"), "240.00");
  EXPECT_EQ(s.at("1").at("lag_s"), "480.00");
  EXPECT_EQ(s.at("3").at("attenuation_first_pct"), "0.00");
  EXPECT_GT(std::stod(s.at("1").at("attenuation_first_pct")), 0);
  EXPECT_GT(std::stod(s.at("1").at("peak_celerity_ms")), 0);
}

// A station that settles 0.03 m3/s below Qo after the wave (within the
// tolerance of 1 % of QMAX - Qo): its flood volume and the continuity are
// those of the event, the same for a run of one hour and of ten.
TEST(SummaryContinuity, TheFloodVolumeIsTheEventsWhateverTheDuration) {
  TempDir dir;
  const RunData run = Channel();
  std::map<int, Table> third;
  for (const int count : {60, 600}) {
    auto rows = WaveRows(run, count, {5, 9, 13}, {11.7f, 11.7f, 11.7f});
    for (std::size_t i = 17; i < rows.size(); ++i) rows[i][7] = run.Qo - 0.03f;
    const std::string name = "tail" + std::to_string(count) + ".res";
    WriteFile(dir / name, ResultsText(run, rows, Ending::kNormal));
    const CommandRun r = Plot({"--summary-csv", "-", dir / name});
    ASSERT_EQ(r.status, 0) << r.err;
    third[count] = ByStation(r.out).at("3");
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  }
  ASSERT_FALSE(third[60].at("continuity_pct").empty());
  EXPECT_EQ(third[60].at("flood_volume_m3"), third[600].at("flood_volume_m3"));
  EXPECT_EQ(third[60].at("continuity_pct"), third[600].at("continuity_pct"));
  // The settling costs the one interval that leaves the event: -0.03 %,
  // where the whole ten hours gave -37 %.
  EXPECT_LT(std::fabs(std::stod(third[600].at("continuity_pct"))), 0.1);
  EXPECT_NE(third[60].at("volume_m3"), third[600].at("volume_m3")) << "the whole run's volume does grow";
}

// Runs of the program: the rectangle keeps its volume (the whole run's
// volumes agree within 0.04 %), and the slow tail behind its wave, which
// carries about 2 % of the flood volume at the downstream stations, belongs
// to the event; the trapezoid loses volume for real (its continuity
// equation is a rectangle's) and is warned of.
TEST(SummaryContinuity, ATailIsNoLossButATrapezoidsImbalanceIs) {
  const struct {
    std::string answers;
    bool warned;
  } cases[] = {
      {"5\n0\n0.0005\n0.025\n1.5\n2000\n300\n20\n900\nN\n20\n2\n14400\n1 11 21\n30\nR.RES\n", false},
      {WorkedAnswers("0.125", "40000", "480", "R.RES"), true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeResults(dir, c.answers);
    const CommandRun r = Plot({"--summary-csv", "-", dir / "R.RES"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stations = ByStation(r.out);
    ASSERT_FALSE(stations.at("3").at("continuity_pct").empty()) << "the wave has passed";
    EXPECT_EQ(std::fabs(std::stod(stations.at("3").at("continuity_pct"))) > 1, c.warned);
    EXPECT_EQ(r.err.find("warning: station 3: its flood volume differs") != std::string::npos, c.warned)
        << r.err;
  }
}

// Runs of the program at time steps its run checks let pass but the
// scheme does not keep stable: the discharges oscillate at the stations
// downstream, and a swing is no peak.
TEST(SummaryStability, ASwingOfAnUnstableRunIsNoPeak) {
  std::string rough = WorkedAnswers("0.25", "7200", "240", "R.RES");
  rough.replace(rough.find("\n0.03\n"), 6, "\n0.02\n");
  const struct {
    const char* what;
    std::string answers;
    std::array<const char*, 3> status;
    std::array<const char*, 3> oscillating_from;
  } cases[] = {
      {"worked channel, DT 0.125 s",
       WorkedAnswers("0.125", "7200", "480", "R.RES"),
       {"peak", "peak", "peak"},
       {"", "", ""}},
      // The peaks came before the oscillation began.
      {"worked channel, DT 0.25 s",
       WorkedAnswers("0.25", "7200", "240", "R.RES"),
       {"peak", "peak", "peak"},
       {"", "5820.00", "6780.00"}},
      // Stopped by the depth check after the inflow's peak: the largest
      // discharges downstream (611 m3/s where the inflow peaks at 300) are
      // the instability's.
      {"worked channel, n = 0.02, DT 0.25 s",
       rough,
       {"peak", "unstable", "unstable"},
       {"", "3900.00", "4920.00"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const floodwave::testing::ProgramRun run =
        floodwave::testing::RunProgram(FLOODWAVE_EXE, dir.path(), c.answers);
    ASSERT_TRUE(std::filesystem::exists(dir / "R.RES")) << c.what << run.err;
    const CommandRun r = Plot({"--summary-csv", "-", dir / "R.RES"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stations = ByStation(r.out);
    for (std::size_t k = 0; k < 3; ++k) {
      const Table& st = stations.at(std::to_string(k + 1));
      EXPECT_EQ(st.at("peak_status"), c.status[k]) << c.what << ", station " << k + 1;
      EXPECT_EQ(st.at("oscillating_from_s"), c.oscillating_from[k]) << c.what << ", station " << k + 1;
      if (st.at("peak_status") != std::string("peak")) {
        EXPECT_EQ(st.at("attenuation_qmax_pct"), "") << c.what;
      }
    }
    const bool oscillates = std::string(c.oscillating_from[2]) != "";
    EXPECT_EQ(r.err.find("the discharges oscillate from T = ") != std::string::npos, oscillates) << r.err;
  }
}

TEST(SummaryContinuity, AnErrorAboveOnePercentIsWarnedOf) {
  TempDir dir;
  const RunData run = Channel();
  WriteFile(dir / "loss.res",
            ResultsText(run, WaveRows(run, 60, {5, 9, 13}, {11.7f, 11.7f, 10.5f}), Ending::kNormal));
  const CommandRun r = Plot({"--summary-csv", "-", dir / "loss.res"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ByStation(r.out).at("3").at("continuity_pct"), "-10.26");
  EXPECT_NE(r.err.find(
                "loss.res: warning: station 3: its flood volume differs from station 1's by -10.26 %, more "
                "than 1 %"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("station 2"), std::string::npos) << r.err;
}

// The run's data as the header page prints them, on every line.
TEST(SummaryRunData, EveryLineCarriesTheRunsData) {
  TempDir dir;
  const RunData run = Channel();
  WriteFile(dir / "d.res",
            ResultsText(run, WaveRows(run, 20, {5, 9, 13}, {11.7f, 10.0f, 9.0f}), Ending::kNormal));
  const CommandRun r = Plot({"--summary-csv", "-", dir / "d.res"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = ByStation(r.out);
  char Qo[32];
  std::snprintf(Qo, sizeof Qo, "%.3f", static_cast<double>(run.Qo));
  const Table expected = {{"B_m", "10.000"}, {"m", "2.000"},       {"Jf", "0.00100"}, {"n", "0.0300"},
                          {"hn_m", "2.000"}, {"LT_m", "1000.000"}, {"Qo_m3s", Qo},    {"QMAX_m3s", "50.000"},
                          {"DT_s", "1.000"}, {"NDIV", "100"}};
  for (const auto& [station, line] : s) {
    for (const auto& [column, value] : expected)
      EXPECT_EQ(line.at(column), value) << column << " station " << station;
  }
}

TEST(SummaryReference, OneReferenceGivesOneRounding) {
  TempDir dir;
  RunData run = Channel();
  // Station 1's peak is QMAX itself: both attenuations of a station are
  // then the same figure (these digits once rounded apart: 3.13 and 3.12).
  run.QMAX = 45.024f;
  auto rows = WaveRows(run, 20, {5, 9, 13}, {run.QMAX - run.Qo, 5.0f, 4.0f});
  rows[5][1] = run.QMAX;
  rows[9][4] = 43.617f;
  WriteFile(dir / "one.res", ResultsText(run, rows, Ending::kNormal));
  const CommandRun r = Plot({"--summary-csv", "-", dir / "one.res"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = ByStation(r.out);
  EXPECT_EQ(s.at("2").at("attenuation_qmax_pct"), "3.12");
  for (const char* k : {"1", "2", "3"}) {
    EXPECT_EQ(s.at(k).at("attenuation_qmax_pct"), s.at(k).at("attenuation_first_pct")) << k;
  }
}

}  // namespace
}  // namespace floodwave::plot
