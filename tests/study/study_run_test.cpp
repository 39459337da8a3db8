// Whole studies of the worked channel: prepared, run with GNU parallel on
// two jobs, gathered; the same study run one job at a time; a study killed
// half way and resumed. Roughness and inflow peak are varied, four rows are
// refused, and half the runs take a time step that stops at the Courant
// check.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;

CommandRun Prepare(const fs::path& dir, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"prepare",
                                   (StudyData() / "roughness-and-peak.csv").string(),
                                   dir.string(),
                                   "--defaults",
                                   (StudyData() / "worked-channel-defaults.csv").string(),
                                   "--program",
                                   ProgramExe(),
                                   "--plot",
                                   SummaryExe()};
  args.insert(args.end(), more.begin(), more.end());
  return Study(args);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

std::size_t StatusFiles(const fs::path& dir) {
  std::size_t count = 0;
  for (const auto& run : fs::directory_iterator(dir / "runs")) {
    count += fs::exists(run.path() / "status.csv") ? 1 : 0;
  }
  return count;
}

class StudyRun : public ::testing::Test {
 protected:
  // One study run with GNU parallel on two jobs, shared by the tests.
  static void SetUpTestSuite() {
    work_ = new TempDir;
    const CommandRun prepared = Prepare(work_->path() / "parallel");
    ASSERT_EQ(prepared.exit_status, 0) << prepared.err;
    const CommandRun run = Study({"run", (work_->path() / "parallel").string(), "--jobs", "2"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const CommandRun gathered = Study({"gather", (work_->path() / "parallel").string()});
    ASSERT_EQ(gathered.exit_status, 0) << gathered.err;
    gather_out_ = new std::string(gathered.out);
  }
  static void TearDownTestSuite() {
    delete work_;
    delete gather_out_;
  }
  static fs::path Parallel() { return work_->path() / "parallel"; }
  static TempDir* work_;
  static std::string* gather_out_;
};
TempDir* StudyRun::work_ = nullptr;
std::string* StudyRun::gather_out_ = nullptr;

TEST_F(StudyRun, EveryRowIsARunOrARefusal) {
  // Two runs at n 0.025 and a twentieth of DTMAX (0.41 s, above the
  // scheme's stable step) oscillate, as their summaries find too.
  EXPECT_EQ(gather_out_->substr(0, gather_out_->find('\n')),
            "36 rows: 16 normal, 16 courant, 4 refused, 2 suspect");
  // DTMAX = DX / (Uo + Co) with DX = 50 m, Co = sqrt(9.81 * 2.5) = 4.9523 m/s
  // and Uo = 1.0909 m/s at n = 0.03 (Qo 40.907 m3/s), 0.8182 m/s at n = 0.04:
  // 8.2739 s and 8.6649 s.
  EXPECT_EQ(
      ReadFile(Parallel() / "refused.csv"),
      "line,column,reason\n"
      "7,n,\"\"\"abc\"\" is not a real number\"\n"
      "14,DT_FRACTION,DT 9.928653 (DT_FRACTION 1.2 of DTMAX) is above DTMAX 8.273877 (the Courant limit)\n"
      "22,NFREQ,NFREQ 0 is below 1\n"
      "32,DT_FRACTION,DT -0.8664903 (DT_FRACTION -0.1 of DTMAX) is not above zero\n");
  const auto rows = CsvRows(Parallel() / "study.csv");
  std::set<std::string> refused;
  for (const auto& row : rows) {
    if (row.at("ending") == "refused") refused.insert(row.at("line"));
    // A fraction of 0.3 is beyond a quarter of DTMAX: the first step stops.
    if (row.at("DT_FRACTION") == "0.3" && row.at("ending") != "refused") {
      EXPECT_EQ(row.at("ending"), "courant");
      EXPECT_EQ(row.at("last_time_s"), "0");
    }
    if (row.at("DT_FRACTION") == "0.05" && row.at("ending") != "refused") {
      EXPECT_EQ(row.at("ending"), "normal") << row.at("run");
    }
  }
  EXPECT_EQ(refused, (std::set<std::string>{"7", "14", "22", "32"}));
}

// Every run's dialogue asked each question once: no answer was refused, so
// none was taken for the next question.
TEST_F(StudyRun, EachRunsDialogueAsksEveryQuestionOnce) {
  std::size_t runs = 0;
  for (const auto& entry : fs::directory_iterator(Parallel() / "runs")) {
    ++runs;
    const std::string dialog = ReadFile(entry.path() / "DIALOG.DAT");
    for (const char* prompt :
         {" DO YOU AGREE WITH THIS VALUE ? ANSWER O/CR OR N = ", " WHAT IS THE NUMBER OF STEPS,  NDIV ? = ",
          " WHICH IS THE VALUE OF DT (s) ? = ", " INPUT THE COMPUTATION TIME, TMAX (s) ? = ",
          " WRITE THE NUMBERS OF 3 STATIONS IN FREE FOMAT = ",
          " AT WHICH FREQUENCY DO YOU WANT TO WRITE YOUR RESULTS ? = ", " NAME OF THE OUTPUT FILE ? = "}) {
      EXPECT_EQ(Count(dialog, prompt), 1u) << entry.path() << prompt;
    }
    EXPECT_EQ(ReadFile(entry.path() / "stderr.txt"), "") << entry.path();
  }
  EXPECT_EQ(runs, 32u);
}

// The summary's cells are taken by their names, whatever their order.
TEST_F(StudyRun, SummariesAreGatheredByColumnName) {
  std::size_t compared = 0;
  for (const auto& row : CsvRows(Parallel() / "study.csv")) {
    if (row.at("ending") == "refused") continue;
    const auto summary = CsvRows(Parallel() / "runs" / row.at("run") / "summary.csv");
    const auto& station = summary.at(std::stoul(row.at("station")) - 1);
    for (const char* name : {"node", "peak_discharge_m3s", "peak_time_s", "max_depth_m", "max_velocity_ms"}) {
      EXPECT_EQ(row.at(name), station.at(name)) << row.at("run") << " " << name;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 32u * 3 * 5);
}

TEST_F(StudyRun, TheSameStudyRunOneJobAtATime) {
  const fs::path dir = work_->path() / "serial";
  ASSERT_EQ(Prepare(dir).exit_status, 0);
  std::istringstream jobs(ReadFile(dir / "jobs.txt"));
  std::string line;
  while (std::getline(jobs, line)) ASSERT_EQ(RunArgs({"/bin/sh", "-c", line}, dir).exit_status, 0) << line;
  ASSERT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "study.csv"), ReadFile(Parallel() / "study.csv"));
}

// Five runs to a line of the jobs list: seven lines, the same study.
TEST_F(StudyRun, TheSameStudyInBatches) {
  const fs::path dir = work_->path() / "batches";
  ASSERT_EQ(Prepare(dir, {"--batch", "5"}).exit_status, 0);
  EXPECT_EQ(Count(ReadFile(dir / "jobs.txt"), "\n"), 7u);
  ASSERT_EQ(Study({"run", dir.string(), "--jobs", "2"}).exit_status, 0);
  ASSERT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "study.csv"), ReadFile(Parallel() / "study.csv"));
}

// Killed while its jobs run, the study is reported as it stands (never a
// result for a run that did not end), and --resume-failed completes it.
TEST_F(StudyRun, AKilledStudyResumed) {
  const fs::path dir = work_->path() / "killed";
  ASSERT_EQ(Prepare(dir).exit_status, 0);
  Command run({StudyExe(), "run", dir.string(), "--jobs", "2"}, fs::current_path());
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (StatusFiles(dir) < 4 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(run.pid(), SIGINT);
  const CommandRun killed = run.Wait();
  EXPECT_NE(killed.exit_status, 0);

  ASSERT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  std::size_t results = 0, unfinished = 0;
  for (const auto& row : CsvRows(dir / "study.csv")) {
    const std::string& ending = row.at("ending");
    if (ending == "normal" || ending == "courant") {
      ++results;
      EXPECT_TRUE(fs::exists(dir / "runs" / row.at("run") / "status.csv"));
    }
    if (ending == "missing" || ending == "interrupted" || ending == "unsummarized") ++unfinished;
  }
  EXPECT_GT(unfinished, 0u) << "the study ended before it was killed";
  EXPECT_GE(results, 4u * 3);

  const CommandRun resumed = Study({"run", dir.string(), "--jobs", "2", "--resume-failed"});
  ASSERT_EQ(resumed.exit_status, 0) << resumed.err;
  ASSERT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "study.csv"), ReadFile(Parallel() / "study.csv"));
}

}  // namespace
}  // namespace floodwave::study::testing
