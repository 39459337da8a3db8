// floodwave-study as a command: tables that are not tables, a study
// directory that is not empty, usage, the Slurm script, and single jobs
// (a rerun over an earlier try, a failing program, a job stopped by a
// signal).
#include <signal.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDefaults = (StudyData() / "worked-channel-defaults.csv").string();

CommandRun PrepareTable(const TempDir& work, const std::string& table, std::vector<std::string> more = {}) {
  WriteFile(work / "table.csv", table);
  std::vector<std::string> args = {"prepare",   "table.csv",  "study",  "--defaults", kDefaults,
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
       "TDECAY, NDIV, DT, DT_FRACTION, TMAX, NSTAT1, NSTAT2, NSTAT3, NFREQ, and label_NAME columns of your "
       "own)"},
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

// A spreadsheet's CSV export: a byte-order mark, CRLF line ends, a decimal
// comma in quotes and a note after a number. The mark is passed over; each
// cell that is not one number refuses its row, naming line, column, text.
TEST(StudyCommand, ASpreadsheetsExport) {
  TempDir work;
  const CommandRun run =
      PrepareTable(work, "\xEF\xBB\xBFn,QMAX\r\n0.03,300\r\n\"0,03\",300\r\n0.04,300 m3/s\r\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err,
            "floodwave-study: table.csv:3: n: \"0,03\" holds a comma: a cell is one number, with a "
            "decimal point: row refused, no run\n"
            "floodwave-study: table.csv:4: QMAX: \"300 m3/s\" has more than the number: a cell is "
            "one number: row refused, no run\n");
  EXPECT_EQ(run.out.substr(0, run.out.find(',')), "1 runs prepared in " + (work.path() / "study").string());
  EXPECT_EQ(ReadFile(work.path() / "study" / "runs" / "00001" / "answers.txt").substr(0, 3), "10\n");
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

// --force replaces only what a study made: a directory prepare never marked
// is refused, naming what is in it, and keeps every file; in a study's
// directory the user's own files survive a new study.
TEST(StudyCommand, ForceReplacesOnlyAStudy) {
  TempDir work;
  const fs::path study = work.path() / "study";
  fs::create_directories(study / "runs");
  WriteFile(study / "runs" / "gauge.csv", "time,Q\n0,40\n");
  WriteFile(study / "notes.txt", "mine\n");
  for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--force"}}) {
    const CommandRun run = PrepareTable(work, "n\n0.03\n", more);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err,
              "floodwave-study: study: not empty and not a study (no .floodwave-study): "
              "it holds notes.txt, runs; give a new or empty directory\n");
  }
  EXPECT_EQ(ReadFile(study / "runs" / "gauge.csv"), "time,Q\n0,40\n");
  EXPECT_EQ(ReadFile(study / "notes.txt"), "mine\n");
  EXPECT_FALSE(fs::exists(study / "jobs.txt"));

  // An empty directory is a new study's; a study's directory needs --force.
  fs::remove_all(study);
  fs::create_directory(study);
  CommandRun run = PrepareTable(work, "n\n0.03\n0.04\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  WriteFile(study / "notes.txt", "mine\n");
  run = PrepareTable(work, "n\n0.05\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "floodwave-study: study: holds a study already (--force prepares a new study "
            "in its place)\n");
  EXPECT_TRUE(fs::exists(study / "runs" / "00002"));
  run = PrepareTable(work, "n\n0.05\n", {"--force"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile(study / "notes.txt"), "mine\n");
  EXPECT_TRUE(fs::exists(study / "runs" / "00001"));
  EXPECT_FALSE(fs::exists(study / "runs" / "00002"));
}

// A prepare that cannot write everything leaves nothing it made: files are
// limited to 3000 bytes, which the answers and the marker fit and the jobs
// list of 40 runs does not. A new directory goes again; in a study's
// directory the user's file and the marker stay. The same prepare then
// succeeds as it is (no --force needed for the new directory).
TEST(StudyCommand, APrepareThatFailsLeavesNothing) {
  TempDir work;
  std::string table = "QMAX\n";
  for (int k = 0; k < 40; ++k) table += std::to_string(100 + k) + "\n";
  WriteFile(work / "table.csv", table);
  const std::vector<std::string> args = {StudyExe(),   "prepare", "table.csv", "study",
                                         "--defaults", kDefaults, "--program", ProgramExe()};
  for (const bool existed : {false, true}) {
    if (existed) {
      fs::create_directory(work.path() / "study");
      WriteFile(work.path() / "study" / ".floodwave-study", "");
      WriteFile(work.path() / "study" / "notes.txt", "mine\n");
    }
    floodwave::testing::ChildOptions options = CommandOptions(args);
    options.file_size_limit = 3000;
    options.ignored_signal = SIGXFSZ;
    if (existed) options.args.push_back("--force");
    const CommandRun run = floodwave::testing::RunChild(args.front(), work.path(), options);
    EXPECT_EQ(run.exit_status, 1) << existed;
    EXPECT_NE(run.err.find("jobs.txt: cannot be written: File too large"), std::string::npos) << run.err;
    if (existed) {
      std::set<std::string> left;
      for (const auto& entry : fs::directory_iterator(work.path() / "study")) {
        left.insert(entry.path().filename().string());
      }
      EXPECT_EQ(left, (std::set<std::string>{".floodwave-study", "notes.txt"}));
    } else {
      EXPECT_FALSE(fs::exists(work.path() / "study"));
    }
    const CommandRun again = Study(options.args, work.path());
    EXPECT_EQ(again.exit_status, 0) << again.err;
    fs::remove_all(work.path() / "study");
  }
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
      {{"prepare", "t.csv", "d", "--array-size", "0"},
       2,
       "floodwave-study: --array-size takes a whole number of tasks, at least 1"},
      {{"prepare", "t.csv", "d", "--throttle", "2x"},
       2,
       "floodwave-study: --throttle takes a whole number of tasks, at least 1"},
      {{"prepare", "t.csv", "d", "--sbatch", "time=5"},
       2,
       "floodwave-study: --sbatch 'time=5': an option of sbatch, starting with -"},
      {{"prepare", "t.csv", "d", "--sbatch", "--array=1-9"},
       2,
       "floodwave-study: --sbatch '--array=1-9': anything but the array, which the script sets "
       "(--array-size, --throttle)"},
      {{"prepare", "t.csv", "d", "--sbatch", "-a1-9"},
       2,
       "floodwave-study: --sbatch '-a1-9': anything but the array, which the script sets "
       "(--array-size, --throttle)"},
      {{"prepare", "t.csv", "d", "--sbatch", "--time=5\n#SBATCH --array=1-9"},
       2,
       "floodwave-study: --sbatch '--time=5"},
      {{"status"}, 2, "floodwave-study: status takes one study directory"},
      {{"prepare", "t.csv", "d", "--plot", "p", "--no-summary"},
       2,
       "floodwave-study: --plot or --no-summary, not both"},
      {{"prepare", "--again", "t.csv", "d"}, 2, "floodwave-study: prepare --again takes DIR alone"},
      {{"status", "d", "--jobs-list", "--sbatch-list"},
       2,
       "floodwave-study: --jobs-list or --sbatch-list, not both"},
      {{"status", "nowhere"}, 1, "floodwave-study: nowhere: not a prepared study (no parameters.csv)"},
      {{"run", "nowhere"}, 1, ""},
      {{"gather"}, 2, "floodwave-study: gather takes one study directory"},
      {{"gather", "nowhere"}, 1, "floodwave-study: nowhere: not a prepared study (no parameters.csv)"},
      {{"job", "--program", "/nonexistent", "d"},
       1,
       "floodwave-study: /nonexistent: does not exist or is not executable"},
      {{"job", "--program", "/etc/passwd", "d"},
       1,
       "floodwave-study: /etc/passwd: does not exist or is not executable"},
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

// A task of the study's array as Slurm starts it: in the study directory
// (sbatch --chdir), unless told otherwise.
CommandRun Task(const std::string& script, const std::string& index, std::vector<std::string> arguments = {},
                std::optional<fs::path> in = std::nullopt) {
  std::vector<std::string> argv = {"env", "SLURM_ARRAY_TASK_ID=" + index, "bash", script};
  if (index.empty()) argv = {"env", "-u", "SLURM_ARRAY_TASK_ID", "bash", script};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunArgs(argv, in.value_or(fs::path(script).parent_path()));
}

std::set<int> RunsWithStatus(const fs::path& study) {
  std::set<int> runs;
  for (const auto& run : fs::directory_iterator(study / "runs")) {
    if (fs::exists(run.path() / "status.csv")) runs.insert(std::stoi(run.path().filename().string()));
  }
  return runs;
}

// An array smaller than the study: each task runs every so many lines, so
// that one submission covers the study; the user's options and throttle
// are in the script, the logs go to the study's slurm/.
TEST(SlurmScript, EachTaskRunsAStrideOfLines) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n0.04\n0.045\n0.05\n",
                         {"--array-size", "2", "--throttle", "3", "--sbatch", "--time=0:05:00",
                          "--sbatch=--account=hydro", "--sbatch", "--comment=two \"words\"", "--sbatch",
                          "-J  a b"})
                .exit_status,
            0);
  const fs::path study = work.path() / "study";
  const std::string script = (study / "slurm-array.sh").string();
  ASSERT_EQ(RunArgs({"bash", "-n", script}).exit_status, 0);
  const std::string text = ReadFile(script);
  // A value with a blank is quoted: sbatch splits the line at blanks.
  EXPECT_NE(text.find("#SBATCH --array=1-2%3\n"
                      "#SBATCH --output=slurm/%A_%a.out\n"
                      "#SBATCH --time=0:05:00\n"
                      "#SBATCH --account=hydro\n"
                      "#SBATCH --comment=\"two \\\"words\\\"\"\n"
                      "#SBATCH -J \"a b\"\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(fs::is_directory(study / "slurm"));
  EXPECT_EQ(ReadFile(study / "job-lines.csv"),
            "run,jobs_line\n00001,1\n00002,2\n00003,3\n00004,4\n00005,5\n");

  // Task 2 runs lines 2 and 4; task 1 then lines 1, 3 and 5.
  CommandRun task = Task(script, "2");
  EXPECT_EQ(task.exit_status, 0) << task.err;
  EXPECT_EQ(RunsWithStatus(study), (std::set<int>{2, 4}));
  task = Task(script, "1");
  EXPECT_EQ(task.exit_status, 0) << task.err;
  EXPECT_EQ(RunsWithStatus(study), (std::set<int>{1, 2, 3, 4, 5}));
  // Again: every run is done, and skipped.
  task = Task(script, "1");
  EXPECT_EQ(task.exit_status, 0) << task.err;
  EXPECT_NE(task.err.find("/runs/00005: already run (see status.csv): skipped"), std::string::npos)
      << task.err;

  // An index outside the array, or no index, is refused before the list is
  // read, with the command that submits the study.
  const std::string submit = "; this study is submitted with: sbatch --chdir=STUDY STUDY/slurm-array.sh\n";
  const struct {
    std::string index;
    std::vector<std::string> arguments;
    std::string reason;
    std::optional<fs::path> in;
  } refused[] = {
      {"1", {}, "started in " + work.path().string() + ", which is not its study directory", work.path()},
      {"0", {}, "array index 0: the indexes are 1 to 2", std::nullopt},
      {"3", {}, "array index 3: the indexes are 1 to 2", std::nullopt},
      {"1", {"1000"}, "it takes no argument", std::nullopt},
      {"-1", {}, "array index '-1' is not a whole number", std::nullopt},
      {"", {}, "not an array task (no SLURM_ARRAY_TASK_ID)", std::nullopt},
      {"99999999999999999999", {}, "array index 99999999999999999999 is too large", std::nullopt},
  };
  for (const auto& c : refused) {
    task = Task(script, c.index, c.arguments, c.in);
    EXPECT_EQ(task.exit_status, 2) << c.reason;
    EXPECT_EQ(task.err, "slurm-array.sh: " + c.reason + submit);
  }
}

// Without --array-size the array fits the cluster this machine submits to:
// its MaxArraySize as scontrol gives it, else Slurm's default, and prepare
// says which (stand-ins for sbatch and scontrol on PATH).
TEST(SlurmScript, TheArrayWithinTheClustersMaxArraySize) {
  const struct {
    bool sbatch;
    std::string scontrol;  // its script
    std::string array;
    std::string note;
  } cases[] = {
      {true, "echo 'MaxJobCount             = 10000'; echo 'MaxArraySize            = 5'", "1-4",
       "(an array of 4 tasks: the cluster's MaxArraySize, from scontrol, allows 4)"},
      {true, "echo 'slurm_load_ctl_conf error' >&2; exit 1", "1-12",
       "(an array of 12 tasks, at most Slurm's default 1000: scontrol show config found no cluster; "
       "--array-size N for a cluster that allows fewer)"},
      {false, "echo 'MaxArraySize = 5'", "1-12",
       "(an array of 12 tasks, at most Slurm's default 1000: sbatch is not on PATH here; "
       "--array-size N for a cluster that allows fewer)"},
  };
  const std::string path = std::getenv("PATH");
  for (const auto& c : cases) {
    TempDir work;
    fs::create_directory(work.path() / "bin");
    WriteFile(work.path() / "bin" / "scontrol", "#!/bin/sh\n" + c.scontrol + "\n");
    if (c.sbatch) WriteFile(work.path() / "bin" / "sbatch", "#!/bin/sh\nexit 1\n");
    for (const auto& entry : fs::directory_iterator(work.path() / "bin")) {
      fs::permissions(entry.path(), fs::perms::owner_all);
    }
    setenv("PATH", (work.path() / "bin").c_str(), 1);
    std::string table = "QMAX\n";
    for (int k = 0; k < 12; ++k) table += std::to_string(200 + k) + "\n";
    const CommandRun run = PrepareTable(work, table);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("\n           " + c.note + "\n"), std::string::npos) << run.out;
    EXPECT_NE(ReadFile(work.path() / "study" / "slurm-array.sh").find("\n#SBATCH --array=" + c.array + "\n"),
              std::string::npos);
  }
}

// A failing line does not stop the task's other lines, and the task fails;
// a jobs list changed since prepare is refused.
TEST(SlurmScript, AFailingLineAndAChangedList) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n0.04\n", {"--array-size", "1"}).exit_status, 0);
  const fs::path study = work.path() / "study";
  fs::remove(study / "runs" / "00002" / "answers.txt");
  CommandRun task = Task((study / "slurm-array.sh").string(), "1");
  EXPECT_EQ(task.exit_status, 1);
  EXPECT_NE(task.err.find("/runs/00002: no answers.txt to run"), std::string::npos) << task.err;
  EXPECT_EQ(RunsWithStatus(study), (std::set<int>{1, 3}));

  WriteFile(study / "jobs.txt", "true\n");
  task = Task((study / "slurm-array.sh").string(), "1");
  EXPECT_EQ(task.exit_status, 1);
  EXPECT_EQ(task.err, "slurm-array.sh: " + (study / "jobs.txt").string() +
                          " has 1 lines, not the 3 it was prepared with\n");
}

// The array's size: the study's up to Slurm's default limit, or the user's,
// never more than the lines; the logs go to slurm/ of the working
// directory, whatever the study's path holds (a blank, a %).
TEST(SlurmScript, TheArraysSizeAndTheLogsPath) {
  TempDir work;
  std::string table = "QMAX\n";
  for (int k = 0; k < 1234; ++k) table += std::to_string(100 + k % 300) + "\n";
  WriteFile(work / "large.csv", table);
  WriteFile(work / "small.csv", "QMAX\n100\n200\n300\n400\n500\n600\n700\n");
  const struct {
    std::string table, dir;
    std::vector<std::string> more;
    std::string array;
  } cases[] = {
      {"large.csv", "plain", {}, "1-1000"},
      {"small.csv", "my study", {"--array-size", "5000"}, "1-7"},
      {"small.csv", "100%", {"--array-size", "2", "--batch", "3"}, "1-2"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"prepare", c.table,     c.dir,       "--defaults",
                                     kDefaults, "--program", ProgramExe()};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const CommandRun run = Study(args, work.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const fs::path script = work.path() / c.dir / "slurm-array.sh";
    const std::string dir = (work.path() / c.dir).string();
    EXPECT_NE(run.out.find("on Slurm:  sbatch --chdir='" + dir + "' '" + script.string() + "'\n"),
              std::string::npos)
        << run.out;
    const std::string text = ReadFile(script);
    EXPECT_NE(text.find("#SBATCH --array=" + c.array + "\n"), std::string::npos) << c.dir;
    EXPECT_NE(text.find("#SBATCH --output=slurm/%A_%a.out\n"), std::string::npos) << text;
  }
  EXPECT_EQ(ReadFile(work.path() / "100%" / "job-lines.csv"),
            "run,jobs_line\n00001,1\n00002,1\n00003,1\n00004,2\n00005,2\n00006,2\n00007,3\n");
}

// A runaway cell of 10 MB refuses its row once, cut wherever the study
// repeats it (standard error, refused.csv, parameters.csv), saying how long
// it was.
TEST(StudyCommand, AHugeCellIsCutWhereRepeated) {
  TempDir work;
  const std::string cell(10'000'000, '7');
  const CommandRun run = PrepareTable(work, "n,QMAX\n0.03," + cell + "x\n0.03,300\n");
  EXPECT_EQ(run.exit_status, 0) << run.err.substr(0, 500);
  const std::string cut = "... (cut: 10000024 characters)";
  EXPECT_LT(run.err.size(), 1000u);
  EXPECT_NE(run.err.find("table.csv:2: QMAX: \"777"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(cut + ": row refused, no run\n"), std::string::npos) << run.err;
  for (const char* file : {"refused.csv", "parameters.csv"}) {
    const std::string text = ReadFile(work.path() / "study" / file);
    EXPECT_LT(text.size(), 2000u) << file;
    EXPECT_NE(text.find(cut), std::string::npos) << file;
  }
  EXPECT_NE(ReadFile(work.path() / "study" / "parameters.csv").find("... (cut: 10000001 characters)"),
            std::string::npos);
}

// --no-summary: no summary program looked for, none named in the jobs
// list, and the runs done without one.
TEST(StudyCommand, PreparedWithoutSummaries) {
  TempDir work;
  WriteFile(work / "table.csv", "n\n0.03\n0.035\n");
  const CommandRun prepared = Study({"prepare", "table.csv", "study", "--defaults", kDefaults, "--program",
                                     ProgramExe(), "--no-summary"},
                                    work.path());
  ASSERT_EQ(prepared.exit_status, 0) << prepared.err;
  EXPECT_EQ(prepared.err, "");
  EXPECT_EQ(ReadFile(work.path() / "study" / "jobs.txt").find("--plot"), std::string::npos);
  ASSERT_EQ(Study({"run", (work.path() / "study").string()}).exit_status, 0);
  for (const char* run : {"00001", "00002"}) {
    EXPECT_EQ(ReadFile(work.path() / "study" / "runs" / run / "status.csv"),
              "exit_status,signal,ending,last_time_s,summary\n0,0,normal,1800,none\n");
    EXPECT_FALSE(fs::exists(work.path() / "study" / "runs" / run / "summary.csv"));
  }
  EXPECT_EQ(Study({"status", (work.path() / "study").string()}).exit_status, 0);
}

// ---- A study is its directory ----

// A study copied (the original left beside it) or moved runs its own runs
// where it is now, with GNU parallel or with its Slurm script; the
// original keeps none of them.
TEST(StudyDirectory, ACopiedOrMovedStudyRunsWhereItIs) {
  const struct {
    bool copy;
    bool slurm;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copy ? "copied" : "moved") + (c.slurm ? ", a Slurm task" : ", run"));
    TempDir work;
    ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n", {"--array-size", "1"}).exit_status, 0);
    const fs::path original = work.path() / "study";
    const fs::path here = work.path() / "elsewhere" / "study";
    fs::create_directories(here.parent_path());
    if (c.copy) {
      fs::copy(original, here, fs::copy_options::recursive);
    } else {
      fs::rename(original, here);
    }
    const CommandRun run = c.slurm ? Task((here / "slurm-array.sh").string(), "1")
                                   : Study({"run", here.string(), "--jobs", "2"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(RunsWithStatus(here), (std::set<int>{1, 2}));
    if (c.copy) {
      EXPECT_TRUE(RunsWithStatus(original).empty());
    }
    const CommandRun status = Study({"status", here.string()});
    EXPECT_EQ(status.exit_status, 0) << status.out << status.err;
  }
}

// A study an earlier version prepared names each run by its absolute path:
// where it was prepared it still runs; copied elsewhere, run and status
// refuse it with the command that prepares it again, and prepared again it
// runs where it is, its runs and #SBATCH options kept.
TEST(StudyDirectory, AStudyOfAnEarlierVersion) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n", {"--sbatch", "--time=5"}).exit_status, 0);
  const fs::path original = work.path() / "study";
  const std::string relative = ReadFile(original / "jobs.txt");
  std::string earlier;
  std::istringstream lines(relative);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.rfind(" runs/");
    earlier += line.substr(0, at) + " '" + original.string() + "/" + line.substr(at + 1) + "'\n";
  }
  WriteFile(original / "jobs.txt", earlier);
  const fs::path copy = work.path() / "copy";
  fs::copy(original, copy, fs::copy_options::recursive);
  fs::create_directory(copy / "runs" / "00001" / "kept");

  const std::string refusal =
      "floodwave-study: " + (copy / "jobs.txt").string() + " runs the runs of " + original.string() +
      ": this study was prepared there by an earlier floodwave-study and copied or moved "
      "since. Prepare it again where it is (its runs are kept):\n"
      "  floodwave-study prepare --again '" +
      copy.string() + "'\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", copy.string(), "--jobs", "2"},
        std::vector<std::string>{"status", copy.string()},
        std::vector<std::string>{"run", copy.string(), "--transfer"}}) {
    const CommandRun refused = Study(args);
    EXPECT_EQ(refused.exit_status, 1) << args[0];
    EXPECT_EQ(refused.err, refusal) << args[0];
  }
  EXPECT_TRUE(RunsWithStatus(original).empty());

  const CommandRun in_place = Study({"run", original.string(), "--jobs", "2"});
  EXPECT_EQ(in_place.exit_status, 0) << in_place.err;
  EXPECT_EQ(RunsWithStatus(original), (std::set<int>{1, 2}));
  EXPECT_TRUE(RunsWithStatus(copy).empty());

  const CommandRun again = Study({"prepare", "--again", copy.string()});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(ReadFile(copy / "jobs.txt"), relative);
  EXPECT_TRUE(fs::is_directory(copy / "runs" / "00001" / "kept"));
  EXPECT_NE(ReadFile(copy / "slurm-array.sh").find("\n#SBATCH --time=5\nset -u\n"), std::string::npos);
  const CommandRun run = Study({"run", copy.string(), "--jobs", "2"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(RunsWithStatus(copy), (std::set<int>{1, 2}));
}

// ---- Single jobs ----

std::string FirstJob(const TempDir& work) {
  const std::string jobs = ReadFile(work.path() / "study" / "jobs.txt");
  return jobs.substr(0, jobs.find('\n'));
}

// A status that cannot be written (the disk full: its file is one that
// refuses every byte) is said with the system's reason; the run is not
// taken for one stopped before its status.
TEST(StudyJob, AStatusThatCannotBeWritten) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n").exit_status, 0);
  const fs::path run = work.path() / "study" / "runs" / "00001";
  ASSERT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study").exit_status, 0);
  // Its summary stopped: the job writes the summary alone, then the status.
  WriteFile(run / "status.csv",
            "exit_status,signal,ending,last_time_s,summary\n0,15,normal,1800,ended by signal 15\n");
  fs::create_symlink("/dev/full", run / "status.csv.part");
  const CommandRun job = RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study");
  EXPECT_EQ(job.exit_status, 1);
  EXPECT_EQ(job.err, "floodwave-study: " + (run / "status.csv").string() +
                         ": cannot be written: No space left on device\n");
  const CommandRun status = Study({"status", (work.path() / "study").string()});
  EXPECT_NE(status.out.find("\nunsummarized: 00001\n"), std::string::npos) << status.out;
  // Without a status at all, what is left of its writing tells.
  fs::remove(run / "status.csv");
  EXPECT_NE(Study({"status", (work.path() / "study").string()}).out.find("\nfailed: 00001\n"),
            std::string::npos);
}

TEST(StudyJob, ARerunStartsFromItsAnswersAlone) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n").exit_status, 0);
  const fs::path run = work.path() / "study" / "runs" / "00001";
  // What an earlier try left: the program would refuse to start on it.
  WriteFile(run / "DIALOG.DAT", "old\n");
  WriteFile(run / "RESULTS.RES", "old\n");
  fs::create_directory(run / "leftover");
  ASSERT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study").exit_status, 0);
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
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study").exit_status, 1);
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
  Command job({"/bin/sh", "-c", "exec " + FirstJob(work)}, work.path() / "study");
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

// Two starts of one job at the same moment (as GNU parallel has done over
// ssh): the second finds the run directory locked, says so in one line and
// leaves at once with status 0, changing nothing; the first runs on.
TEST(StudyJob, TwoStartsOfOneJob) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "TMAX,NFREQ\n2000000,100\n").exit_status, 0);
  const fs::path run = work.path() / "study" / "runs" / "00001";
  Command first({"/bin/sh", "-c", "exec " + FirstJob(work)}, work.path() / "study");
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(run / "RESULTS.RES").size() < 5000 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string dialog = ReadFile(run / "DIALOG.DAT");
  const std::size_t written = ReadFile(run / "RESULTS.RES").size();
  const CommandRun second = RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study");
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.err, "floodwave-study: " + run.string() +
                            ": already being run by another job: "
                            "skipped\n");
  EXPECT_EQ(ReadFile(run / "DIALOG.DAT"), dialog);
  EXPECT_GE(ReadFile(run / "RESULTS.RES").size(), written);
  EXPECT_FALSE(fs::exists(run / "status.csv"));
  kill(first.pid(), SIGTERM);
  const CommandRun stopped = first.Wait();
  EXPECT_EQ(stopped.signal, SIGTERM);
  EXPECT_NE(ReadFile(run / "status.csv").find(",15,cut,"), std::string::npos);
}

// ---- Gathering ----

// Runs the program accepts and ends "normally" that are not results: each
// is flagged with its reasons, and counted in gather's line. A run already
// run is then skipped by its job, its status kept.
TEST(StudyGather, RunsThatAreNotResults) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n,hn,DT\n0.03,2.5,0.25\n-0.03,2.5,0.25\n0.03,-1,0.25\n").exit_status, 0);
  const fs::path study = work.path() / "study";
  std::istringstream jobs(ReadFile(study / "jobs.txt"));
  std::string line;
  while (std::getline(jobs, line)) ASSERT_EQ(RunArgs({"/bin/sh", "-c", line}, study).exit_status, 0) << line;
  const CommandRun gathered = Study({"gather", "study"}, work.path());
  ASSERT_EQ(gathered.exit_status, 0) << gathered.err;
  EXPECT_EQ(gathered.out.substr(0, gathered.out.find('\n')), "3 rows: 1 normal, 2 depth, 2 suspect");
  std::map<std::string, std::string> suspect;
  for (const auto& row : CsvRows(study / "study.csv")) suspect[row.at("run")] = row.at("suspect");
  EXPECT_EQ(suspect, (std::map<std::string, std::string>{
                         {"00001", ""},
                         {"00002", "roughness n -0.03 is negative; oscillating from 585 s at station 2"},
                         {"00003",
                          "normal depth hn -1 is negative; non-finite values in the "
                          "results; negative depth in the results"}}));

  const std::string status = ReadFile(study / "runs" / "00001" / "status.csv");
  const auto time = fs::last_write_time(study / "runs" / "00001" / "status.csv");
  const CommandRun again = RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study");
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.err, "floodwave-study: " + (study / "runs" / "00001").string() +
                           ": already run (see status.csv): skipped\n");
  EXPECT_EQ(ReadFile(study / "runs" / "00001" / "status.csv"), status);
  EXPECT_EQ(fs::last_write_time(study / "runs" / "00001" / "status.csv"), time);
}

// A gather that fails leaves no study.csv, whole or in part: a list of rows
// cut short, and a file size limit that study.csv outgrows.
TEST(StudyGather, AGatherThatFailsLeavesNothing) {
  TempDir work;
  ASSERT_EQ(PrepareTable(work, "n\n0.03\n0.035\n0.04\n").exit_status, 0);
  const fs::path study = work.path() / "study";
  ASSERT_EQ(RunArgs({"/bin/sh", "-c", FirstJob(work)}, work.path() / "study").exit_status, 0);
  const auto names = [&study] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(study)) found.insert(entry.path().filename());
    return found;
  };
  const std::set<std::string> before = names();

  floodwave::testing::ChildOptions limited = CommandOptions({StudyExe(), "gather", "study"});
  limited.file_size_limit = 1000;
  limited.ignored_signal = SIGXFSZ;
  CommandRun run = floodwave::testing::RunChild(StudyExe(), work.path(), limited);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("study.csv: cannot be written: File too large"), std::string::npos) << run.err;
  EXPECT_EQ(names(), before);

  const std::string list = ReadFile(study / "parameters.csv");
  WriteFile(study / "parameters.csv", list.substr(0, list.rfind(',')) + ",\"cut\n");
  run = Study({"gather", "study"}, work.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "floodwave-study: study/parameters.csv:4: not a row of the study's list\n");
  EXPECT_EQ(names(), before);
}

}  // namespace
}  // namespace floodwave::study::testing
