// floodwave-study as a command: tables that are not tables, a study
// directory that is not empty, usage, the Slurm script, and single jobs
// (a rerun over an earlier try, a failing program, a job stopped by a
// signal).
#include <signal.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDefaults = (StudyData() / "worked-channel-defaults.csv").string();

CommandRun PrepareTable(const TempDir& work, const std::string& table,
                        std::vector<std::string> more = {}) {
  WriteFile(work / "table.csv", table);
  std::vector<std::string> args = {"prepare", "table.csv", "study", "--defaults", kDefaults,
                                   "--program", ProgramExe(), "--plot", SummaryExe()};
  args.insert(args.end(), more.begin(), more.end());
  return Study(args, work.path());
}

// One message naming the file, the line and the column; exit status 1;
// nothing created.
TEST(StudyCommand, TablesThatAreNotTables) {
  const struct {
    std::string table;
    std::string message;
  } cases[] = {
      {"n,QMAX,Q\n0.03,300,1\n",
       "table.csv:1:3: unknown column \"Q\" (the columns are B, m, Jf, n, hn, LT, TPEAK, QMAX, "
       "TDECAY, NDIV, DT, DT_FRACTION, TMAX, NSTAT1, NSTAT2, NSTAT3, NFREQ)"},
      {"n,QMAX,n\n0.03,300,0.04\n", "table.csv:1:3: column n given twice (first in column 1)"},
      {"n,QMAX\n0.03,300\n0.04\n", "table.csv:3:2: 1 fields where the header has 2"},
      {"n,QMAX\n0.03,300\n\n0.04,300,12\n", "table.csv:4:3: 3 fields where the header has 2"},
      {"n,QMAX\n", "table.csv:1: no rows below the header"},
      {"", "table.csv:1:1: no header line: the file is empty"},
      {"n,QMAX\n\"0.03,300\n",
       "table.csv:2:1: a quoted field that does not close before the end of the line or a comma"},
      {"n,DT,DT_FRACTION\n0.03,1,0.5\n", "table.csv:1:3: DT_FRACTION stands for DT: give one of the two"},
  };
  for (const auto& c : cases) {
    TempDir work;
    const CommandRun run = PrepareTable(work, c.table);
    EXPECT_EQ(run.exit_status, 1) << c.table;
    EXPECT_EQ(run.err, "floodwave-study: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(work / "study")) << c.table;
  }
}

TEST(StudyCommand, EveryAnswerFromTheTableOrTheDefaults) {
  TempDir work;
  WriteFile(work / "table.csv", "n,QMAX\n0.03,300\n");
  CommandRun run = Study({"prepare", "table.csv", "study", "--program", ProgramExe()}, work.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "floodwave-study: table.csv:1: no column B and no defaults (--defaults FILE)\n");
  WriteFile(work / "two.csv", "B,m\n1,2\n3,4\n");
  run = Study({"prepare", "table.csv", "study", "--defaults", "two.csv", "--program", ProgramExe()},
              work.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "floodwave-study: two.csv:3: a defaults file has one row, this one has 2\n");
  run = Study({"prepare", "missing.csv", "study", "--program", ProgramExe()}, work.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "floodwave-study: missing.csv: cannot be read\n");
  EXPECT_FALSE(fs::exists(work / "study"));
}

TEST(StudyCommand, ADirectoryNotEmptyOnlyWithForce) {
  TempDir work;
  fs::create_directories(work / "study");
  WriteFile(work.path() / "study" / "notes.txt", "mine\n");
  CommandRun run = PrepareTable(work, "n\n0.03\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "floodwave-study: study: exists and is not empty (--force prepares a new "
                     "study in it)\n");
  EXPECT_FALSE(fs::exists(work.path() / "study" / "jobs.txt"));
  run = PrepareTable(work, "n\n0.03\n0.04\n", {"--force"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // A second study replaces the first one's files and leaves the rest.
  run = PrepareTable(work, "n\n0.05\n", {"--force"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile(work.path() / "study" / "notes.txt"), "mine\n");
  EXPECT_TRUE(fs::exists(work.path() / "study" / "runs" / "00001"));
  EXPECT_FALSE(fs::exists(work.path() / "study" / "runs" / "00002"));
}

TEST(StudyCommand, Usage) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string first_line;
  } cases[] = {
      {{}, 2, "floodwave-study: a command is needed"},
      {{"plot"}, 2, "floodwave-study: unknown command plot"},
      {{"prepare", "t.csv"}, 2, "floodwave-study: prepare takes TABLE.csv and DIR"},
      {{"prepare", "t.csv", "d", "--fast"}, 2, "floodwave-study: unknown option --fast"},
      {{"prepare", "t.csv", "d", "--defaults"}, 2, "floodwave-study: --defaults needs a value"},
      {{"run", "d", "--jobs", "0"}, 2, "floodwave-study: --jobs takes a whole number of jobs, at least 1"},
      {{"run", "nowhere"}, 1, ""},
      {{"gather"}, 2, "floodwave-study: gather takes one study directory"},
      {{"gather", "nowhere"}, 1, "floodwave-study: nowhere: not a prepared study (no parameters.csv)"},
      {{"--help"}, 0, ""},
      {{"run", "d", "--help"}, 0, ""},
  };
  for (const auto& c : cases) {
    TempDir work;
    const CommandRun run = Study(c.args, work.path());
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    if (!c.first_line.empty()) {
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
    }
    if (c.status == 2) {
      EXPECT_NE(run.err.find("usage: floodwave-study prepare"), std::string::npos);
    }
    if (c.status == 0) {
      EXPECT_EQ(run.out.substr(0, 30), "usage: floodwave-study prepare");
    }
  }
}

// ---- The Slurm script ----

TEST(SlurmScript, SyntaxAndTheLineAnIndexPicks) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n0.04\n0.045\n0.05\n").exit_status, 0);
  const std::string script = (work.path() / "study" / "slurm-array.sh").string();
  ASSERT_EQ(RunArgs({"bash", "-n", script}).exit_status, 0);
  EXPECT_NE(ReadFile(script).find("#SBATCH --array=1-5\n"), std::string::npos);

  // Index 2 of the array with offset 3: line 5, the fifth run.
  CommandRun task = RunArgs({"env", "SLURM_ARRAY_TASK_ID=2", "bash", script, "3"});
  EXPECT_EQ(task.exit_status, 0) << task.err;
  for (int k = 1; k <= 5; ++k) {
    const fs::path status = work.path() / "study" / "runs" / ("0000" + std::to_string(k)) / "status.csv";
    EXPECT_EQ(fs::exists(status), k == 5) << k;
  }
  task = RunArgs({"env", "SLURM_ARRAY_TASK_ID=3", "bash", script, "3"});
  EXPECT_EQ(task.exit_status, 1);
  EXPECT_NE(task.err.find("has no line 6"), std::string::npos) << task.err;
  task = RunArgs({"env", "SLURM_ARRAY_TASK_ID=1", "bash", script, "x"});
  EXPECT_EQ(task.exit_status, 2);
  task = RunArgs({"env", "-u", "SLURM_ARRAY_TASK_ID", "bash", script});
  EXPECT_NE(task.exit_status, 0);
}

TEST(SlurmScript, LargeStudiesAsSeveralArrays) {
  TempDir work;
  std::string table = "QMAX\n";
  for (int k = 0; k < 1234; ++k) table += std::to_string(100 + k % 300) + "\n";
  const CommandRun run = PrepareTable(work, table);
  ASSERT_EQ(run.exit_status, 0);
  const std::string script = "'" + (work.path() / "study" / "slurm-array.sh").string() + "'";
  EXPECT_NE(run.out.find("sbatch --array=1-1000 " + script + " 0\nsbatch --array=1-234 " + script +
                         " 1000\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(ReadFile(work.path() / "study" / "slurm-array.sh").find("#SBATCH --array=1-1000\n"),
            std::string::npos);
}

// ---- Single jobs ----

std::string FirstJob(const TempDir& work) {
  const std::string jobs = ReadFile(work.path() / "study" / "jobs.txt");
  return jobs.substr(0, jobs.find('\n'));
}

TEST(StudyJob, ARerunStartsFromItsAnswersAlone) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n").exit_status, 0);
  const fs::path run = work.path() / "study" / "runs" / "00001";
  // What an earlier try left: the program would refuse to start on it.
  WriteFile(run / "DIALOG.DAT", "old\n");
  WriteFile(run / "RESULTS.RES", "old\n");
  fs::create_directory(run / "leftover");
  ASSERT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}).exit_status, 0);
  EXPECT_FALSE(fs::exists(run / "leftover"));
  EXPECT_EQ(ReadFile(run / "status.csv"),
            "exit_status,signal,ending,last_time_s,summary\n0,0,normal,1800,written\n");
}

TEST(StudyJob, AFailingProgramIsReportedWithItsStatus) {
  TempDir work;
  WriteFile(work / "table.csv", "n\n0.03\n");
  ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults", kDefaults, "--program", "/bin/false"},
                  work.path())
                .exit_status,
            0);
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}).exit_status, 1);
  ASSERT_EQ(Study({"gather", "study"}, work.path()).exit_status, 0);
  const auto rows = CsvRows(work.path() / "study" / "study.csv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("ending"), "failed");
  EXPECT_EQ(rows[0].at("exit_status"), "1");
  EXPECT_EQ(rows[0].at("peak_discharge_m3s"), "");
}

// A job stopped while the program runs passes the signal on, records it and
// ends by it; gather never takes the cut results for a result.
TEST(StudyJob, StoppedHalfWay) {
  TempDir work;
  // About two million steps: long enough to be caught running.
  ASSERT_EQ(PrepareTable(work, "TMAX,NFREQ\n2000000,100\n").exit_status, 0);
  const fs::path run = work.path() / "study" / "runs" / "00001";
  Command job({"/bin/sh", "-c", "exec " + FirstJob(work)}, work.path());
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(run / "RESULTS.RES").size() < 5000 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(job.pid(), SIGTERM);
  const CommandRun stopped = job.Wait();
  EXPECT_EQ(stopped.signal, SIGTERM);
  const std::string status = ReadFile(run / "status.csv");
  EXPECT_NE(status.find(",15,cut,"), std::string::npos) << status;
  ASSERT_EQ(Study({"gather", "study"}, work.path()).exit_status, 0);
  const auto rows = CsvRows(work.path() / "study" / "study.csv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("ending"), "interrupted");
  EXPECT_EQ(rows[0].at("reason"), "ended by signal 15");
  EXPECT_EQ(rows[0].at("peak_discharge_m3s"), "");
}

}  // namespace
}  // namespace floodwave::study::testing
