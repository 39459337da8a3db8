// floodwave-study status: every state a run can be in, counted and listed
// from what its directory holds; the exit statuses a script loops on; and a
// study killed half way, whose jobs list and sbatch lines run exactly what
// is left, through the study's own array script.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string StatusLine(const std::string& cells) {
  return "exit_status,signal,ending,last_time_s,summary\n" + cells + "\n";
}
const std::string kDone = StatusLine("0,0,normal,1800,written");

// A lock held as a running job holds it, released when it goes.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& run_dir)
      : fd_(open((run_dir / "job.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// A second run of a study while one is active says so once, with its
// process, and starts nothing; the lock file of a run that is gone stops
// nobody.
TEST(StudyStatus, OneRunOfAStudyAtATime) {
  TempDir work;
  const fs::path study = work.path() / "study";
  WriteFile(work / "table.csv", "n\n0.03\n0.035\n");
  ASSERT_EQ(Study({"prepare", "table.csv", study.string(), "--defaults", kDefaults, "--program",
                   ProgramExe()},
                  work.path())
                .exit_status,
            0);
  {
    const int fd = open((study / "run.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(write(fd, "4242\n", 5), 5);
    const CommandRun second = Study({"run", study.string(), "--jobs", "2"});
    close(fd);
    EXPECT_EQ(second.exit_status, 250);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "floodwave-study: " + study.string() +
                              ": another run of this study is active (process 4242): its runs are running; "
                              "floodwave-study status shows how far it is\n");
    EXPECT_FALSE(fs::exists(study / "joblog"));
  }
  // Left behind by the run above, unlocked.
  ASSERT_TRUE(fs::exists(study / "run.lock"));
  const CommandRun run = Study({"run", study.string(), "--jobs", "2"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Study({"status", study.string()}).exit_status, 0);
}

// The array's indexes of a --array value ("1,4-6%2" is 1, 4, 5, 6).
std::vector<int> Indexes(const std::string& command) {
  const std::size_t from = command.find("--array=") + 8;
  std::string list = command.substr(from, command.find_first_of("% ", from) - from);
  std::vector<int> indexes;
  std::istringstream in(list);
  for (std::string range; std::getline(in, range, ',');) {
    const std::size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    for (int k = first; k <= last; ++k) indexes.push_back(k);
  }
  return indexes;
}

// Runs without a result, by name: what status must name.
std::set<std::string> Unfinished(const fs::path& study) {
  std::set<std::string> runs;
  for (const auto& run : fs::directory_iterator(study / "runs")) {
    const fs::path status = run.path() / "status.csv";
    const std::string text = fs::exists(status) ? ReadFile(status) : "";
    const std::string line = text.substr(text.find('\n') + 1);
    // The program's exit status 0 and a result's ending, whatever signal the
    // job took after it; its summary written.
    const bool result = line.starts_with("0,") && line.find(",cut,") == std::string::npos &&
                        line.find(",none,") == std::string::npos && line.ends_with(",written\n");
    if (!result) runs.insert(run.path().filename().string());
  }
  return runs;
}

// The names a line of the report lists ("missing: 00003-00005, 00009").
std::set<std::string> Listed(const std::string& report, const std::string& state) {
  std::set<std::string> runs;
  const std::size_t at = report.find("\n" + state + ": ");
  if (at == std::string::npos) return runs;
  const std::size_t from = at + state.size() + 3;
  std::istringstream in(report.substr(from, report.find('\n', from) - from));
  for (std::string range; std::getline(in, range, ',');) {
    if (range.starts_with(" ")) range.erase(0, 1);
    const std::size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    for (int k = first; k <= last; ++k) {
      std::string name = std::to_string(k);
      runs.insert(std::string(5 - name.size(), '0') + name);
    }
  }
  return runs;
}

// A study killed while GNU parallel runs it: status names exactly the runs
// without a result, and its sbatch lines, run task by task through the
// study's array script (an array of 7 tasks over 36 lines), finish exactly
// those, the finished runs left as they were.
TEST(StudyStatus, AKilledStudyRerunExactlyOnSlurmsIndexes) {
  TempDir work;
  const fs::path study = work.path() / "study";
  ASSERT_EQ(Study({"prepare", (StudyData() / "roughness-and-peak.csv").string(), study.string(), "--defaults",
                   kDefaults, "--program", ProgramExe(), "--plot", SummaryExe(), "--array-size", "7",
                   "--throttle", "2"})
                .exit_status,
            0);
  Command run({StudyExe(), "run", study.string(), "--jobs", "2"}, fs::current_path());
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto results = [&study] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(study / "runs")) {
      count += fs::exists(entry.path() / "status.csv") ? 1 : 0;
    }
    return count;
  };
  while (results() < 6 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(run.pid(), SIGINT);
  run.Wait();
  // The jobs GNU parallel stopped let go of their locks as they end.
  CommandRun status;
  for (int k = 0; k < 100; ++k) {
    status = Study({"status", study.string()});
    if (status.out.find(" 0 running") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::set<std::string> unfinished = Unfinished(study);
  ASSERT_FALSE(unfinished.empty()) << "the study ended before it was killed";
  EXPECT_EQ(status.exit_status, 3) << status.out;
  std::set<std::string> listed = Listed(status.out, "interrupted");
  const std::set<std::string> missing = Listed(status.out, "missing");
  const std::set<std::string> failed = Listed(status.out, "failed");
  const std::set<std::string> unsummarized = Listed(status.out, "unsummarized");
  listed.insert(missing.begin(), missing.end());
  listed.insert(failed.begin(), failed.end());
  listed.insert(unsummarized.begin(), unsummarized.end());
  EXPECT_EQ(listed, unfinished) << status.out;

  // The jobs list holds one line per unfinished run, and only those.
  const std::string jobs = Study({"status", study.string(), "--jobs-list"}).out;
  std::size_t lines = 0;
  for (const std::string& name : unfinished) {
    EXPECT_NE(jobs.find(" runs/" + name + "\n"), std::string::npos) << name;
  }
  for (const char c : jobs) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, unfinished.size()) << jobs;

  // What the finished runs hold, to see that nothing reruns them.
  std::map<std::string, std::pair<std::string, std::int64_t>> finished;
  for (const auto& entry : fs::directory_iterator(study / "runs")) {
    const std::string name = entry.path().filename().string();
    if (unfinished.contains(name)) continue;
    struct stat info {};
    ASSERT_EQ(stat((entry.path() / "status.csv").c_str(), &info), 0);
    finished[name] = {ReadFile(entry.path() / "status.csv"),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }

  const std::string sbatch = Study({"status", study.string(), "--sbatch-list"}).out;
  const std::string chdir = "sbatch --chdir='" + study.string() + "' --array=";
  ASSERT_EQ(sbatch.substr(0, chdir.size()), chdir) << sbatch;
  EXPECT_NE(sbatch.find("%2 '" + (study / "slurm-array.sh").string() + "'\n"), std::string::npos) << sbatch;
  for (const int index : Indexes(sbatch)) {
    ASSERT_LE(index, 7);
    const CommandRun task = RunArgs({"env", "SLURM_ARRAY_TASK_ID=" + std::to_string(index), "bash",
                                     (study / "slurm-array.sh").string()},
                                    study);
    EXPECT_EQ(task.exit_status, 0) << task.err;
  }
  status = Study({"status", study.string()});
  EXPECT_EQ(status.exit_status, 0) << status.out;
  EXPECT_TRUE(Unfinished(study).empty());
  for (const auto& [name, before] : finished) {
    struct stat info {};
    ASSERT_EQ(stat((study / "runs" / name / "status.csv").c_str(), &info), 0);
    EXPECT_EQ(ReadFile(study / "runs" / name / "status.csv"), before.first) << name;
    EXPECT_EQ(static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
              before.second)
        << name << " ran again";
  }
}

// Each run's state as status lists it (running, interrupted, unsummarized,
// failed, missing by name; the rest finished) and as gather writes it
// (its ending column: a result's ending, else the state's name).
std::map<std::string, std::string> StatesByStatus(const fs::path& study, const std::string& report) {
  std::map<std::string, std::string> states;
  for (const auto& run : fs::directory_iterator(study / "runs"))
    states[run.path().filename().string()] = "finished";
  for (const char* state : {"running", "interrupted", "unsummarized", "failed", "missing"}) {
    for (const std::string& run : Listed(report, state)) states[run] = state;
  }
  return states;
}
std::map<std::string, std::string> StatesByGather(const fs::path& study) {
  std::map<std::string, std::string> states;
  for (const auto& row : CsvRows(study / "study.csv")) {
    const std::string& ending = row.at("ending");
    const bool result =
        ending == "normal" || ending == "depth" || ending == "courant" || ending == "time step";
    if (ending != "refused") states[row.at("run")] = result ? "finished" : ending;
  }
  return states;
}

// Each state from what a run directory holds: the status file first, then
// the lock, then the rest; gather names each as status does. The third row
// is refused, so that from the fourth on a run's line of jobs.txt (and
// array index) is not its number.
TEST(StudyStatus, EveryStateFromWhatARunLeaves) {
  TempDir work;
  WriteFile(work / "table.csv",
            "n\n0.03\n-0.03\nabc\n0.03\n0.03\n0.03\n0.03\n0.03\n0.03\n0.03\n0.03\n0.03\n");
  ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults", kDefaults, "--program", ProgramExe()},
                  work.path())
                .exit_status,
            0);
  const fs::path study = work.path() / "study";
  const auto run = [&study](int k) {
    return study / "runs" / ((k < 10 ? "0000" : "000") + std::to_string(k));
  };
  WriteFile(run(1) / "status.csv", kDone);
  // A result of a run with a negative roughness, its results file since
  // removed: suspect from its parameters alone.
  WriteFile(run(2) / "status.csv", kDone);
  std::optional<HeldLock> running(run(4));
  WriteFile(run(5) / "DIALOG.DAT", " FLOOD");  // stopped before its status
  WriteFile(run(6) / "status.csv", StatusLine("-1,15,cut,600,none"));
  WriteFile(run(7) / "status.csv", StatusLine("10,0,none,,none"));
  WriteFile(run(8) / "status.csv", StatusLine("0,0,normal,1800,exit status 1"));  // its summary failed
  // 9: missing; 10: done, with a lock file no job holds.
  WriteFile(run(10) / "status.csv", kDone);
  WriteFile(run(10) / "job.lock", "");
  // The program ended; the job was stopped during the summary.
  WriteFile(run(11) / "status.csv", StatusLine("0,15,normal,1800,ended by signal 15"));
  // The status could not be written (a full disk): not taken for a stop.
  WriteFile(run(12) / "DIALOG.DAT", " FLOOD");
  WriteFile(run(12) / "status.csv.part", "");

  const std::string dir = study.string();
  const std::string sbatch_array =
      "sbatch --chdir='" + dir + "' --array=4-8,10-11 '" + dir + "/slurm-array.sh'";
  CommandRun status = Study({"status", dir});
  EXPECT_EQ(status.exit_status, 3) << status.err;
  EXPECT_EQ(
      status.out,
      "12 rows: 2 done, 1 refused, 1 suspect, 1 running, 2 interrupted, 1 unsummarized, 3 failed, 1 missing\n"
      "running: 00004\n"
      "interrupted: 00005-00006\n"
      "unsummarized: 00011\n"
      "failed: 00007-00008, 00012\n"
      "missing: 00009\n"
      "to run the 7 unfinished runs (7 lines of jobs.txt):\n"
      "  with GNU parallel:  cd '" +
          dir +
          "' && floodwave-study status . --jobs-list | parallel --jobs N\n"
          "  on Slurm:           " +
          sbatch_array + "\n");
  EXPECT_EQ(status.err, "");
  ASSERT_EQ(Study({"gather", dir}).exit_status, 0);
  EXPECT_EQ(StatesByStatus(study, status.out), StatesByGather(study));
  const auto rows = CsvRows(study / "study.csv");
  EXPECT_EQ(rows.at(10).at("reason"), "the program ended normal; its summary: ended by signal 15");
  EXPECT_EQ(rows.at(11).at("reason"),
            "status.csv could not be written (status.csv.part is left): see the job's error output");

  std::istringstream jobs(ReadFile(study / "jobs.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(jobs, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 11u);
  status = Study({"status", dir, "--jobs-list"});
  EXPECT_EQ(status.exit_status, 3);
  EXPECT_EQ(status.out, lines[3] + "\n" + lines[4] + "\n" + lines[5] + "\n" + lines[6] + "\n" + lines[7] +
                            "\n" + lines[9] + "\n" + lines[10] + "\n");
  EXPECT_TRUE(lines[3].ends_with(" runs/00005")) << lines[3];
  status = Study({"status", dir, "--sbatch-list"});
  EXPECT_EQ(status.exit_status, 3);
  EXPECT_EQ(status.out, sbatch_array + "\n");

  // The exit status a script loops on: 3 while a rerun can finish runs
  // (the running one included), 4 once only failed runs are left, 0 then.
  running.reset();
  for (const int k : {4, 5, 6, 9, 11}) WriteFile(run(k) / "status.csv", kDone);
  status = Study({"status", dir});
  EXPECT_EQ(status.exit_status, 4);
  EXPECT_EQ(
      status.out.substr(0, status.out.find('\n')),
      "12 rows: 7 done, 1 refused, 1 suspect, 0 running, 0 interrupted, 0 unsummarized, 3 failed, 0 missing");
  for (const int k : {7, 8, 12}) WriteFile(run(k) / "status.csv", kDone);
  status = Study({"status", dir});
  EXPECT_EQ(status.exit_status, 0);
  EXPECT_EQ(status.out,
            "12 rows: 10 done, 1 refused, 1 suspect, 0 running, 0 interrupted, 0 unsummarized, 0 failed, 0 "
            "missing\n"
            "nothing left to run\n");
  EXPECT_EQ(Study({"status", dir, "--sbatch-list"}).out, "");
  EXPECT_EQ(Study({"status", dir, "--jobs-list"}).out, "");

  // A run that lost its answers can only fail: never counted as runnable.
  fs::remove(run(9) / "status.csv");
  fs::remove(run(9) / "answers.txt");
  status = Study({"status", dir});
  EXPECT_EQ(status.exit_status, 4);
  EXPECT_NE(status.out.find("failed: 00009\n"), std::string::npos) << status.out;
}

// Stopped while a summary is being written, in each way that can be done
// here: the run whose program ended is "unsummarized" to status and gather
// alike (every other run too is in the same state to both), no hidden
// summary file stays, and run (with or without --resume-failed) writes the
// summary alone, the program's result left as it was.
TEST(StudyStatus, StoppedDuringTheSummary) {
  const struct {
    std::string how;
    int signal;
    bool group;  // to the process group of run --keep-summaries, else to run (GNU parallel)
    bool resume_failed;
  } cases[] = {
      {"SIGINT to GNU parallel", SIGINT, false, false},
      {"SIGTERM to the group, --keep-summaries", SIGTERM, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir work;
    // A summary program that says it started and takes its time, until
    // told to hurry.
    const fs::path fast = work.path() / "fast";
    WriteFile(work / "plot", "#!/bin/sh\n[ -e '" + fast.string() +
                                 "' ] || { : > summary-started; sleep 30; }\nexec '" + SummaryExe() +
                                 "' \"$@\"\n");
    fs::permissions(work / "plot", fs::perms::owner_all);
    WriteFile(work / "table.csv", "n\n0.03\n0.035\n0.04\n0.045\n");
    const fs::path study = work.path() / "study";
    ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults", kDefaults, "--program", ProgramExe(),
                     "--plot", (work / "plot")},
                    work.path())
                  .exit_status,
              0);
    std::vector<std::string> argv = {StudyExe(), "run", study.string(), "--jobs", "2"};
    if (c.group) argv = {"setsid", StudyExe(), "run", study.string(), "--jobs", "2", "--keep-summaries"};
    Command run(argv, work.path());
    const auto started = [&study] {
      for (const auto& entry : fs::directory_iterator(study / "runs")) {
        if (fs::exists(entry.path() / "summary-started")) return entry.path().filename().string();
      }
      return std::string();
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (started().empty() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string stopped = started();
    ASSERT_FALSE(stopped.empty());
    kill(c.group ? -run.pid() : run.pid(), c.signal);
    run.Wait();

    CommandRun status;
    for (int k = 0; k < 200; ++k) {
      status = Study({"status", study.string()});
      if (status.out.find(" 0 running") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status.exit_status, 3) << status.out;
    EXPECT_TRUE(Listed(status.out, "unsummarized").contains(stopped)) << status.out;
    ASSERT_EQ(Study({"gather", study.string()}).exit_status, 0);
    EXPECT_EQ(StatesByStatus(study, status.out), StatesByGather(study)) << status.out;
    for (const auto& entry : fs::recursive_directory_iterator(study)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".summary.csv.")) << entry.path();
    }
    const fs::path results = study / "runs" / stopped / "RESULTS.RES";
    const std::string stdout_before = ReadFile(study / "runs" / stopped / "stdout.txt");
    struct stat before {};
    ASSERT_EQ(stat(results.c_str(), &before), 0);

    WriteFile(fast, "");
    std::vector<std::string> again = {"run", study.string(), "--jobs", "2"};
    if (c.resume_failed) again.push_back("--resume-failed");
    const CommandRun rerun = Study(again);
    EXPECT_EQ(rerun.exit_status, 0) << rerun.err;
    status = Study({"status", study.string()});
    EXPECT_EQ(status.exit_status, 0) << status.out;
    EXPECT_TRUE(fs::exists(study / "runs" / stopped / "summary.csv"));
    struct stat after {};
    ASSERT_EQ(stat(results.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the program ran again";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "the program ran again";
    EXPECT_EQ(ReadFile(study / "runs" / stopped / "stdout.txt"), stdout_before);
    ASSERT_EQ(Study({"gather", study.string()}).exit_status, 0);
    EXPECT_EQ(StatesByStatus(study, status.out), StatesByGather(study));
  }
}

// floodwave-plot stopped while it writes a summary (an interrupt, a
// termination, a hangup) ends by that signal and leaves no hidden file.
TEST(StudyStatus, ASummaryProgramStoppedLeavesNoHiddenFile) {
  TempDir work;
  WriteFile(work / "table.csv", "TMAX,NFREQ\n40000,1\n");
  const fs::path study = work.path() / "study";
  ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults", kDefaults, "--program", ProgramExe()},
                  work.path())
                .exit_status,
            0);
  ASSERT_EQ(Study({"run", study.string()}).exit_status, 0);
  const fs::path results = study / "runs" / "00001" / "RESULTS.RES";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const fs::path dir = work.path() / ("plot" + std::to_string(signal));
    fs::create_directory(dir);
    const auto hidden = [&dir] {
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(".summary.csv.")) return true;
      }
      return false;
    };
    Command plot({SummaryExe(), "--summary-csv", "summary.csv", results.string()}, dir);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!hidden() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_TRUE(hidden());
    kill(plot.pid(), signal);
    const CommandRun ended = plot.Wait();
    EXPECT_EQ(ended.signal, signal) << ended.err;
    EXPECT_FALSE(hidden());
    EXPECT_FALSE(fs::exists(dir / "summary.csv"));
  }
}

}  // namespace
}  // namespace floodwave::study::testing
