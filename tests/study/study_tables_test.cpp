// The study's tables ready for analysis: the user's label columns carried,
// the summary's later columns gathered, the table one row per run (gather
// --wide), and runs reduced to their summaries (run --keep-summaries) that
// gather the same. The study: a sound run, a negative roughness, a negative
// normal depth (both stopped by the depth check), a refused row.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::map<std::string, std::string>>;

constexpr const char* kTable =
    "label_case,n,hn,DT,label_id\n"
    "base,0.03,2.5,0.25,1\n"
    "\"wet, very\",-0.03,2.5,0.25,2\n"
    "\" odd \"\"one\"\"\",0.03,-1,0.25,3\n"
    "refused,x,2.5,0.25,4\n";

fs::path Prepared(const TempDir& work) {
  WriteFile(work / "table.csv", kTable);
  const CommandRun run = Study({"prepare", "table.csv", "study", "--defaults",
                                (StudyData() / "worked-channel-defaults.csv").string(), "--program",
                                ProgramExe(), "--plot", SummaryExe()},
                               work.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return work.path() / "study";
}

std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class StudyTables : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Prepared(work_);
    ASSERT_EQ(Study({"run", dir_.string(), "--jobs", "2"}).exit_status, 0);
    const CommandRun gathered = Study({"gather", dir_.string(), "--wide"});
    ASSERT_EQ(gathered.exit_status, 0) << gathered.err;
    EXPECT_EQ(gathered.out, "4 rows: 1 normal, 2 depth, 1 refused, 2 suspect\n" +
                                (dir_ / "study.csv").string() + "\n" + (dir_ / "study.svg").string() + "\n" +
                                (dir_ / "study-wide.csv").string() + "\n");
  }
  TempDir work_;
  fs::path dir_;
};

// The label cells come through as the table gave them (quotes undone), on
// every line of their run, refused rows included; they are not drawn.
TEST_F(StudyTables, LabelColumnsAreCarried) {
  std::map<std::string, std::set<std::pair<std::string, std::string>>> labels;
  for (const auto& row : CsvRows(dir_ / "study.csv")) {
    labels[row.at("run")].insert({row.at("label_case"), row.at("label_id")});
  }
  EXPECT_EQ(labels, (std::map<std::string, std::set<std::pair<std::string, std::string>>>{
                        {"00001", {{"base", "1"}}},
                        {"00002", {{"wet, very", "2"}}},
                        {"00003", {{" odd \"one\"", "3"}}},
                        {"00004", {{"refused", "4"}}}}));
  EXPECT_EQ(ReadFile(dir_ / "study.svg").find("label_"), std::string::npos);
}

// Every column of the summary but the file, ending and last time reaches
// study.csv, the run's data with the prefix header_.
TEST_F(StudyTables, TheSummarysLaterColumnsAreGathered) {
  std::size_t compared = 0;
  for (const auto& row : CsvRows(dir_ / "study.csv")) {
    if (row.at("ending") == "refused") continue;
    const auto summary = CsvRows(dir_ / "runs" / row.at("run") / "summary.csv");
    const auto& station = summary.at(std::stoul(row.at("station")) - 1);
    for (const auto& [name, value] : station) {
      if (name == "file" || name == "ending" || name == "last_time_s") continue;
      const bool run_data = name == "B_m" || name == "m" || name == "Jf" || name == "n" || name == "hn_m" ||
                            name == "LT_m" || name == "Qo_m3s" || name == "QMAX_m3s" || name == "DT_s" ||
                            name == "NDIV";
      EXPECT_EQ(row.at(run_data ? "header_" + name : name), value) << row.at("run") << " " << name;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 3u * 3 * 32);
}

// study-wide.csv is study.csv reshaped: a row per run, the run's columns,
// then station s's cells under its names with _s appended.
TEST_F(StudyTables, TheWideTableIsTheLongOneReshaped) {
  const Rows long_rows = CsvRows(dir_ / "study.csv");
  const Rows wide_rows = CsvRows(dir_ / "study-wide.csv");
  std::istringstream header(ReadFile(dir_ / "study.csv"));
  std::string line;
  std::getline(header, line);
  const std::string station_columns = line.substr(line.find(",station,") + 9);
  ASSERT_EQ(wide_rows.size(), 4u);
  std::map<std::string, std::map<std::string, std::string>> expected;
  for (const auto& row : long_rows) {
    auto& wide = expected[row.at("run")];
    for (const auto& [name, value] : row) {
      if (name == "station") continue;
      const bool station_column = ("," + station_columns + ",").find("," + name + ",") != std::string::npos;
      if (!station_column) {
        wide[name] = value;
      } else if (!row.at("station").empty()) {
        wide[name + "_" + row.at("station")] = value;
      }
    }
  }
  for (const auto& wide : wide_rows) {
    auto& want = expected.at(wide.at("run"));
    for (const auto& [name, value] : wide) {
      if (!want.contains(name)) want[name] = "";  // a run without a summary
    }
    EXPECT_EQ(wide, want) << wide.at("run");
  }
  EXPECT_EQ(wide_rows.front().size(), 25u + 3 * 31);
  EXPECT_EQ(wide_rows.back().at("peak_discharge_m3s_3"), "");
  EXPECT_EQ(wide_rows.front().at("node_3"), "101");
}

// Finished runs keep their answers, status and summary; a run without a
// status is left whole; gather tells the same from what is kept, suspects
// from the results files included.
TEST_F(StudyTables, RunsKeptAsTheirSummaries) {
  const std::string before = ReadFile(dir_ / "study.csv");
  fs::remove(dir_ / "runs" / "00001" / "status.csv");
  const std::set<std::string> whole = Files(dir_ / "runs" / "00001");
  // Every line of the joblog succeeded: nothing runs again.
  CommandRun run = Study({"run", dir_.string(), "--resume-failed", "--keep-summaries"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find(" freed")).substr(0, 50),
            "2 runs kept as their summaries: 14 files removed, ");
  EXPECT_EQ(Files(dir_ / "runs" / "00001"), whole);
  for (const char* kept : {"00002", "00003"}) {
    EXPECT_EQ(Files(dir_ / "runs" / kept),
              (std::set<std::string>{"answers.txt", "status.csv", "summary.csv"}));
  }
  // All lines again: the kept runs are skipped as done, the other runs.
  run = Study({"run", dir_.string(), "--keep-summaries"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 49), "1 runs kept as their summaries: 7 files removed, ");
  ASSERT_EQ(Study({"gather", dir_.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir_ / "study.csv"), before);
  // Nothing more to remove.
  run = Study({"run", dir_.string(), "--keep-summaries"});
  EXPECT_EQ(run.out, "0 runs kept as their summaries: 0 files removed, 0.0 MB freed\n");
}

// The worked channel at DT 0.25 s oscillates (at station 2 from 5820 s,
// rows 60 s apart); at 0.125 s it does not. The oscillating run is
// suspect, with where it began; so it stays once the run is kept as its
// summary, also where the status was recorded before its check looked for
// the oscillation (the summary's oscillating_from_s tells it then).
TEST(StudySuspects, AnOscillatingRunIsSuspect) {
  TempDir work;
  WriteFile(work / "table.csv",
            "DT,NFREQ,TPEAK,TDECAY,TMAX\n"
            "0.25,240,3600,7200,7200\n"
            "0.125,480,3600,7200,7200\n");
  const fs::path dir = work.path() / "study";
  ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults",
                   (StudyData() / "worked-channel-defaults.csv").string(), "--program", ProgramExe(),
                   "--plot", SummaryExe()},
                  work.path())
                .exit_status,
            0);
  ASSERT_EQ(Study({"run", dir.string(), "--jobs", "2"}).exit_status, 0);
  const auto suspects = [&dir] {
    const CommandRun gathered = Study({"gather", dir.string()});
    EXPECT_EQ(gathered.out.substr(0, gathered.out.find('\n')), "2 rows: 2 normal, 1 suspect");
    std::map<std::string, std::set<std::string>> found;
    for (const auto& row : CsvRows(dir / "study.csv")) found[row.at("run")].insert(row.at("suspect"));
    return found;
  };
  const std::map<std::string, std::set<std::string>> expected = {{"00001",
                                                                  {"oscillating from 5820 s at station 2"}},
                                                                 {"00002", {""}}};
  EXPECT_EQ(suspects(), expected);
  ASSERT_EQ(Study({"run", dir.string(), "--keep-summaries"}).exit_status, 0);
  ASSERT_FALSE(fs::exists(dir / "runs" / "00001" / "RESULTS.RES"));
  EXPECT_EQ(suspects(), expected);
  const fs::path status = dir / "runs" / "00001" / "status.csv";
  std::string text = ReadFile(status);
  const std::size_t reason = text.find(",oscillating");
  ASSERT_NE(reason, std::string::npos) << text;
  WriteFile(status, text.substr(0, reason) + ",\n");
  EXPECT_EQ(suspects(), expected);
}

TEST(StudyTablesUsage, LabelsAreColumnsOfTheirOwn) {
  TempDir work;
  WriteFile(work / "table.csv", "n,label_,QMAX\n0.03,a,300\n");
  CommandRun run = Study({"prepare", "table.csv", "study", "--program", ProgramExe()}, work.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("table.csv:1:2: unknown column \"label_\""), std::string::npos) << run.err;
  WriteFile(work / "table.csv", "label_a,n,label_a\nx,0.03,y\n");
  run = Study({"prepare", "table.csv", "study", "--program", ProgramExe()}, work.path());
  EXPECT_EQ(run.err, "floodwave-study: table.csv:1:3: column label_a given twice (first in column 1)\n");
}

}  // namespace
}  // namespace floodwave::study::testing
