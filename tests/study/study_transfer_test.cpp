// A study run with --transfer: its run directories handed to hosts that do
// not see the study's directory, and brought back. On two hosts made by
// two_hosts.sh (network and mount namespaces, an sshd in each; skipped
// where this cannot be set up, e.g. without root), and on this machine
// alone, where GNU parallel runs the same plan without ssh.
#include <set>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;

// Four runs and a refused row, two runs to a line.
constexpr const char* kTable = "n,QMAX\n0.03,200\n0.04,300\nabc,100\n0.035,250\n0.05,400\n";

std::string Defaults() { return (StudyData() / "worked-channel-defaults.csv").string(); }
std::string Script() { return (fs::path(FLOODWAVE_TEST_DATA) / "study" / "two_hosts.sh").string(); }
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The same study on this machine with its shared directory: the reference.
std::string OneMachine(const TempDir& work) {
  const fs::path dir = work.path() / "one";
  EXPECT_EQ(Study({"prepare", (work / "table.csv"), dir.string(), "--defaults", Defaults(), "--batch", "2"})
                .exit_status,
            0);
  EXPECT_EQ(Study({"run", dir.string(), "--jobs", "2"}).exit_status, 0);
  EXPECT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  return ReadFile(dir / "study.csv");
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
  return names;
}

class TwoHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(work_ / "table.csv", kTable);
    const std::string bin = fs::path(StudyExe()).parent_path().string();
    const CommandRun up = RunArgs({"/bin/bash", Script(), "up", hosts_.string(), bin + ":/usr/bin:/bin"});
    if (up.exit_status == 77) GTEST_SKIP() << up.err;
    up_ = true;
    ASSERT_EQ(up.exit_status, 0) << up.err;
  }
  void TearDown() override {
    if (!up_) return;
    const CommandRun down = RunArgs({"/bin/bash", Script(), "down", hosts_.string()});
    EXPECT_EQ(down.exit_status, 0) << down.err;
  }
  TempDir work_;
  fs::path hosts_ = work_.path() / "hosts";
  bool up_ = false;
};

TEST_F(TwoHosts, GiveTheSameStudyAsOneMachineAndLeaveNothing) {
  const std::string h = hosts_.string();
  WriteFile(hosts_ / "machines.txt", "a\nb\n");
  const std::string study = Quoted(StudyExe());
  // In the controller's namespaces: the study on its own tmpfs, run on both
  // hosts (one job each), gathered; neither host sees it.
  const std::string script =
      study + " prepare " + Quoted((work_ / "table.csv")) + " study --defaults " + Quoted(Defaults()) +
      " --batch 2 >/dev/null 2>&1 && " + study + " run study --transfer --jobs 1 -- --sshloginfile " +
      Quoted(h + "/machines.txt") + " --ssh " + Quoted("ssh -F " + h + "/ssh_config") + " && " + study +
      " gather study >/dev/null && cp study/study.csv study/joblog " + Quoted(h) +
      " && ls study/runs/00001 >" + Quoted(h + "/returned.txt") + " && for host in a b; do ssh -F " +
      Quoted(h + "/ssh_config") + " $host test ! -e " + Quoted(h + "/local/study") + " || exit 9; done";
  const CommandRun run = RunArgs({"/bin/bash", Script(), "controller", h, script});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

  EXPECT_EQ(ReadFile(hosts_ / "study.csv"), OneMachine(work_));
  // Each host ran a line.
  const std::string joblog = ReadFile(hosts_ / "joblog");
  for (const char* host : {"\ta\t", "\tb\t"}) EXPECT_NE(joblog.find(host), std::string::npos) << joblog;
  // The whole run directory came back, the program's own files included.
  EXPECT_EQ(ReadFile(hosts_ / "returned.txt"),
            "DIALOG.DAT\nRESULTS.RES\nanswers.txt\njob.lock\nstatus.csv\nstderr.txt\nstdout.txt\n"
            "summary.csv\nsummary.err\nsummary.out\n");
  // Nothing stays in either login's home.
  EXPECT_EQ(Names(hosts_ / "home_a"), std::set<std::string>{});
  EXPECT_EQ(Names(hosts_ / "home_b"), std::set<std::string>{});
}

// Without ssh logins GNU parallel runs the same plan here, in the study's
// directory: the floodwave-study given by its path, the others beside it.
TEST(Transfer, OnThisMachineWithTheProgramsPath) {
  TempDir work;
  WriteFile(work / "table.csv", kTable);
  const fs::path dir = work.path() / "study";
  ASSERT_EQ(Study({"prepare", (work / "table.csv"), dir.string(), "--defaults", Defaults(), "--batch", "2",
                   "--plot", SummaryExe()})
                .exit_status,
            0);
  const CommandRun run = Study({"run", dir.string(), "--transfer", "--remote-study", StudyExe()});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(Study({"gather", dir.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "study.csv"), OneMachine(work));
}

// A jobs list that is not as prepare wrote it is refused before anything
// runs, naming its line.
TEST(Transfer, AJobsListNotAsPrepared) {
  TempDir work;
  WriteFile(work / "table.csv", kTable);
  const fs::path dir = work.path() / "study";
  ASSERT_EQ(Study({"prepare", (work / "table.csv"), dir.string(), "--defaults", Defaults()}).exit_status, 0);
  const std::string jobs = ReadFile(dir / "jobs.txt");
  const struct {
    std::string list;
    std::string message;
  } cases[] = {
      {jobs + "echo hello\n", "5: not a line prepare writes"},
      {jobs + "'x' job '/etc'\n", "5: '/etc' is not a run directory of " + dir.string()},
      {jobs + "'x' job $(reboot)\n", "5: not a line prepare writes"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "jobs.txt", c.list);
    const CommandRun run = Study({"run", dir.string(), "--transfer"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "floodwave-study: " + (dir / "jobs.txt").string() + ":" + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir / "joblog"));
  }
}

// Over ssh logins, lines of one run each get one line of advice: the
// login's cost (a stand-in ssh taking 0.1 s) shared by as many runs as keep
// a run's share at 10 ms, no more than keep each host busy; batched lines
// and runs without logins get none. Parallel only shows its commands here.
TEST(Transfer, AdviceOnBatchesOverSsh) {
  TempDir work;
  WriteFile(work / "table.csv", kTable);
  WriteFile(work / "ssh", "#!/bin/sh\nsleep 0.1\n");
  fs::permissions(work / "ssh", fs::perms::owner_all);
  const std::string ssh = "--ssh=" + (work / "ssh");
  const fs::path one = work.path() / "one";
  const fs::path two = work.path() / "two";
  ASSERT_EQ(Study({"prepare", (work / "table.csv"), one.string(), "--defaults", Defaults()}).exit_status, 0);
  ASSERT_EQ(Study({"prepare", (work / "table.csv"), two.string(), "--defaults", Defaults(), "--batch", "2"})
                .exit_status,
            0);
  const std::string advice = "; prepare --batch 4 would share that among 4 runs\n";
  CommandRun run = Study({"run", one.string(), "--jobs", "1", "--", "--dry-run", "-S", "host", ssh});
  EXPECT_EQ(run.err.find("floodwave-study: each line of jobs.txt logs in over ssh, "), 0u) << run.err;
  EXPECT_NE(run.err.find(" s measured to host" + advice), std::string::npos) << run.err;
  // Two hosts: two runs each at most.
  run = Study({"run", one.string(), "--jobs", "1", "--", "--dry-run", "--sshlogin", "2/a,b", ssh});
  EXPECT_NE(run.err.find(" s measured to a; prepare --batch 2 would share that among 2 runs\n"),
            std::string::npos)
      << run.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", two.string(), "--jobs", "1", "--", "--dry-run", "-S", "host", ssh},
        std::vector<std::string>{"run", one.string(), "--jobs", "1", "--", "--dry-run"}}) {
    run = Study(args);
    EXPECT_EQ(run.err.find("floodwave-study:"), std::string::npos) << run.err;
  }
}

// A login file named relative to where run was started, in each way
// parallel takes it, is found although run starts parallel in the study
// directory. Parallel only shows its commands here.
TEST(Transfer, ARelativeLoginFile) {
  TempDir work;
  WriteFile(work / "table.csv", kTable);
  WriteFile(work / "machines.txt", "host\n");
  WriteFile(work / "ssh", "#!/bin/sh\nexit 0\n");
  fs::permissions(work / "ssh", fs::perms::owner_all);
  ASSERT_EQ(Study({"prepare", "table.csv", "study", "--defaults", Defaults()}, work.path()).exit_status, 0);
  for (const std::vector<std::string>& login : {std::vector<std::string>{"--sshloginfile", "machines.txt"},
                                                std::vector<std::string>{"--slf", "machines.txt"},
                                                std::vector<std::string>{"--sshloginfile=machines.txt"},
                                                std::vector<std::string>{"--slf=./machines.txt"}}) {
    std::vector<std::string> args = {"run", "study",     "--transfer", "--jobs",    "1",
                                     "--",  "--dry-run", "--ssh",      work / "ssh"};
    args.insert(args.end(), login.begin(), login.end());
    const CommandRun run = Study(args, work.path());
    EXPECT_EQ(run.exit_status, 0) << login.front() << "\n" << run.err;
    EXPECT_NE(run.out.find(" runs/00004\n"), std::string::npos) << login.front() << "\n" << run.out;
  }
}

}  // namespace
}  // namespace floodwave::study::testing
