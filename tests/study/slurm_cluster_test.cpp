// A study on a real Slurm cluster of one node, started by the suite from
// Debian's packages (munge, slurmctld, slurmd, slurm-client) in a temporary
// directory of its own, on free ports, with MaxArraySize lowered to 5 so
// that a study of 12 runs is more than one plain array may hold: the study
// goes in one submission (its tasks log under DIR/slurm/), and after the
// array is cancelled half way, the sbatch lines of status run exactly the
// runs left. Skipped, saying why, where the daemons are not installed or
// cannot start; the daemons are stopped when the suite ends, and die with
// the test process if it dies first.
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/study_runner.h"

namespace floodwave::study::testing {
namespace {

namespace fs = std::filesystem;
using floodwave::testing::ChildOptions;
using floodwave::testing::ChildProcess;

// With MaxArraySize 5, a plain `--array=1-12` is refused, while the study's script with
// `--array-size 4` stays within the limit.
constexpr int kMaxArraySize = 5;  // indexes 0 to 4: an array of at most 4 tasks from 1

// A program of the daemons' packages, on PATH or in the system's sbin.
std::optional<fs::path> Installed(const std::string& name) {
  // `OnPath` gives a path with a directory part only when it found the program, so a bare name
  // falls through to the sbin directories, which are often missing from PATH; there a file counts
  // only if `access` finds it executable.
  const fs::path found = OnPath(name);
  if (found.has_parent_path()) return found;
  for (const char* dir : {"/usr/sbin", "/sbin"}) {
    if (access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
  }
  return std::nullopt;
}

// A TCP port nobody listens on now.
int FreePort() {
  // Binding to port 0 on the loopback address lets the kernel choose a port, and `getsockname`
  // reads back which one. The socket is closed before returning so that a daemon can bind the
  // port; the result is 0 when `bind` or `getsockname` fails.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// The last 1500 characters of a daemon's log, or a note naming the absent file, so that the skip
// message stays short.
std::string Tail(const fs::path& file) {
  if (!fs::exists(file)) return "(no " + file.string() + ")";
  const std::string text = ReadFile(file);
  return text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
}

// The cluster is built once per suite and shared by every test through the static pointers below.
// While a test runs, `skip_` is never null, and a non-empty `skip_` skips each test with its
// reason.
class SlurmCluster : public ::testing::Test {
 protected:
  // Each early return leaves its reason in `skip_` and stops before any daemon is started, so the
  // cluster is either idle or the suite is skipped.
  static void SetUpTestSuite() {
    skip_ = new std::string;
    if (geteuid() != 0) {
      *skip_ = "the Slurm and munge daemons are started as root, and this is not root";
      return;
    }
    std::map<std::string, fs::path> programs;
    std::string missing;
    // Every program is looked up before returning, so the skip message names all the missing ones
    // at once.
    for (const std::string name :
         {"munged", "mungekey", "slurmctld", "slurmd", "sbatch", "squeue", "scancel", "scontrol", "sinfo"}) {
      if (const auto path = Installed(name)) {
        programs[name] = *path;
      } else {
        missing += " " + name;
      }
    }
    if (!missing.empty()) {
      *skip_ = "not installed:" + missing + " (Debian packages munge slurmctld slurmd slurm-client)";
      return;
    }
    work_ = new TempDir;
    const fs::path root = work_->path();
    for (const char* dir : {"munge", "state", "spool", "log"}) fs::create_directory(root / dir);
    const fs::path key = root / "munge" / "munge.key";
    if (RunArgs({programs["mungekey"], "--create", "--keyfile=" + key.string()}).exit_status != 0) {
      *skip_ = "mungekey cannot create a key";
      return;
    }
    // The key is left readable by its owner alone, as munged expects of its key file.
    fs::permissions(key, fs::perms::owner_read);
    const fs::path socket = root / "munge" / "socket";
    // The controller and the node daemon each get a port chosen now, so that the test cluster does
    // not collide with one already running on this host.
    const int controller_port = FreePort();
    const int node_port = FreePort();
    // `hardware_concurrency` may return 0; the node line must declare at least one CPU.
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    conf_ = new fs::path(root / "slurm.conf");
    // The state, spool, pid and log files all live under the temporary directory, so the cluster
    // touches nothing system-wide. `MaxArraySize` is the lowered limit the first test depends on.
    WriteFile(*conf_,
              "ClusterName=floodwavetest\n"
              "SlurmctldHost=localhost(127.0.0.1)\n"
              "SlurmctldPort=" +
                  std::to_string(controller_port) +
                  "\n"
                  "SlurmdPort=" +
                  std::to_string(node_port) +
                  "\n"
                  "AuthType=auth/munge\n"
                  "AuthInfo=socket=" +
                  socket.string() +
                  "\n"
                  "CredType=cred/munge\n"
                  "SlurmUser=root\n"
                  "SlurmdUser=root\n"
                  "StateSaveLocation=" +
                  (root / "state").string() +
                  "\n"
                  "SlurmdSpoolDir=" +
                  (root / "spool").string() +
                  "\n"
                  "SlurmctldPidFile=" +
                  (root / "slurmctld.pid").string() +
                  "\n"
                  "SlurmdPidFile=" +
                  (root / "slurmd.pid").string() +
                  "\n"
                  "SlurmctldLogFile=" +
                  (root / "log" / "slurmctld.log").string() +
                  "\n"
                  "SlurmdLogFile=" +
                  (root / "log" / "slurmd.log").string() +
                  "\n"
                  "ProctrackType=proctrack/linuxproc\n"
                  "TaskPlugin=task/none\n"
                  "SelectType=select/cons_tres\n"
                  "SelectTypeParameters=CR_CPU\n"
                  "SchedulerType=sched/builtin\n"
                  "MpiDefault=none\n"
                  "ReturnToService=2\n"
                  "KillWait=2\n"
                  "MaxArraySize=" +
                  std::to_string(kMaxArraySize) +
                  "\n"
                  "JobCompType=jobcomp/none\n"
                  "AccountingStorageType=accounting_storage/none\n"
                  "JobAcctGatherType=jobacct_gather/none\n"
                  "NodeName=floodwavenode NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=" +
                  std::to_string(cpus) +
                  " State=UNKNOWN\n"
                  "PartitionName=study Nodes=floodwavenode Default=YES MaxTime=INFINITE State=UP\n");
    // Set in this process so that every sbatch, squeue, sinfo, scontrol and scancel the tests
    // start reads this configuration.
    setenv("SLURM_CONF", conf_->c_str(), 1);

    daemons_ = new std::vector<std::unique_ptr<ChildProcess>>;
    // munged comes first because both Slurm daemons authenticate through its socket; it then gets
    // up to 100 × 50 ms = 5 s to create that socket.
    Start({programs["munged"], "--foreground", "--force", "--key-file=" + key.string(),
           "--socket=" + socket.string(), "--pid-file=" + (root / "munge" / "pid").string(),
           "--log-file=" + (root / "log" / "munged.log").string(),
           "--seed-file=" + (root / "munge" / "seed").string()});
    for (int k = 0; k < 100 && !fs::exists(socket); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Start({programs["slurmctld"], "-D", "-i", "-f", conf_->string()});
    Start({programs["slurmd"], "-D", "-N", "floodwavenode", "-f", conf_->string()});
    // The cluster is ready once sinfo prints the single node's state as exactly "idle"; it is
    // polled every 200 ms for up to 30 s, and a return here leaves `skip_` empty.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      const CommandRun nodes = RunArgs({"sinfo", "-h", "-o", "%t"});
      if (nodes.exit_status == 0 && nodes.out == "idle\n") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    *skip_ = "the cluster did not come up within 30 s:\n" + Tail(root / "log" / "slurmctld.log") + "\n" +
             Tail(root / "log" / "slurmd.log");
  }

  static void TearDownTestSuite() {
    if (daemons_ != nullptr) {
      // Jobs in the study partition are cancelled before the daemons stop. The daemons are then
      // stopped in reverse order of starting, each waited on for up to 20 s.
      RunArgs({"scancel", "--full", "--partition=study"});
      // The node's daemon, then the controller, then munge.
      for (auto it = daemons_->rbegin(); it != daemons_->rend(); ++it) {
        (*it)->Signal(SIGTERM);
        (*it)->Finish(std::chrono::seconds(20));
      }
      delete daemons_;
      daemons_ = nullptr;
    }
    unsetenv("SLURM_CONF");
    delete conf_;
    conf_ = nullptr;
    delete work_;
    work_ = nullptr;
    delete skip_;
    skip_ = nullptr;
  }

  void SetUp() override {
    if (!skip_->empty()) GTEST_SKIP() << *skip_;
  }

  // A daemon in the foreground, killed with the test process if that dies.
  static void Start(std::vector<std::string> argv) {
    // The daemons get /dev/null as standard input so that none of them reads from the test's
    // terminal.
    ChildOptions options;
    options.input_kind = floodwave::testing::ChildInput::kDevNull;
    daemons_->push_back(std::make_unique<ChildProcess>(
        [argv] {
          // Set in the child before `execv`, so the daemon is killed if the test process dies
          // before `TearDownTestSuite` stops it.
          prctl(PR_SET_PDEATHSIG, SIGKILL);
          std::vector<char*> args;
          for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
          args.push_back(nullptr);
          // `execv` does not search PATH, so `argv[0]` must be the full path that `Installed`
          // found; exit status 127 marks a failed exec.
          execv(args[0], args.data());
          _exit(127);
        },
        work_->path(), options));
  }

  // Prepares a study of `runs` runs of the worked channel.
  static fs::path PrepareStudy(const std::string& name, int runs, std::vector<std::string> more) {
    // The table gives run k a QMAX of 200 + 10k with a TMAX of 9000: for 12 runs, QMAX goes from
    // 200 to 310. The `more` arguments are appended after the common ones.
    const fs::path study = work_->path() / name;
    std::string table = "QMAX,TMAX\n";
    for (int k = 0; k < runs; ++k) table += std::to_string(200 + 10 * k) + ",9000\n";
    WriteFile(work_->path() / (name + ".csv"), table);
    std::vector<std::string> args = {"prepare",
                                     (work_->path() / (name + ".csv")).string(),
                                     study.string(),
                                     "--defaults",
                                     (StudyData() / "worked-channel-defaults.csv").string(),
                                     "--program",
                                     ProgramExe(),
                                     "--plot",
                                     SummaryExe()};
    args.insert(args.end(), more.begin(), more.end());
    const CommandRun prepared = Study(args);
    EXPECT_EQ(prepared.exit_status, 0) << prepared.err;
    return study;
  }

  // Submits with sbatch (words as a shell reads them); the job's id.
  static std::string Submit(const std::string& command) {
    // The line is run by bash so that its quoting holds, with `--parsable` inserted after "sbatch"
    // so that the output starts with the job id. That id may be followed by ";cluster" or a
    // newline, and the cut stops at either.
    EXPECT_EQ(command.substr(0, 7), "sbatch ");
    const CommandRun submitted =
        RunArgs({"bash", "-c", "sbatch --parsable " + command.substr(7)}, work_->path());
    EXPECT_EQ(submitted.exit_status, 0) << command << "\n" << submitted.err;
    return submitted.out.substr(0, submitted.out.find_first_of(";\n"));
  }

  // A job counts as gone once squeue no longer lists it. A timeout adds a failure but does not
  // stop the test, so its later checks still report.
  static void WaitForTheQueue(const std::string& job) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      if (RunArgs({"squeue", "-h", "-j", job, "-o", "%i"}).out.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "job " << job << " still queued after 60 s:\n" << RunArgs({"squeue"}).out;
  }

  // Plain pointers, created in `SetUpTestSuite` and deleted in `TearDownTestSuite`, so that they
  // live exactly as long as the suite.
  static std::string* skip_;
  static TempDir* work_;
  static fs::path* conf_;
  static std::vector<std::unique_ptr<ChildProcess>>* daemons_;
};

std::string* SlurmCluster::skip_ = nullptr;
TempDir* SlurmCluster::work_ = nullptr;
fs::path* SlurmCluster::conf_ = nullptr;
std::vector<std::unique_ptr<ChildProcess>>* SlurmCluster::daemons_ = nullptr;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Twelve runs, more than the cluster lets one plain array hold, go in one
// submission of the study's script: four tasks of three lines, two at a
// time, each logging under DIR/slurm/; every run as a local run gives it.
TEST_F(SlurmCluster, AStudyLargerThanMaxArraySizeInOneSubmission) {
  // The two `--sbatch` options must reach the script as directives; the second holds a blank that
  // has to survive quoting.
  const fs::path study = PrepareStudy("large", 12,
                                      {"--array-size", "4", "--throttle", "2", "--sbatch", "--time=5",
                                       "--sbatch", "--comment=two words"});
  const std::string script = (study / "slurm-array.sh").string();
  // This refusal shows the limit is in force, so the one-submission study below is really larger
  // than one plain array.
  const CommandRun plain = RunArgs({"sbatch", "--array=1-12", script}, work_->path());
  EXPECT_NE(plain.exit_status, 0) << "the cluster took an array of 12: MaxArraySize is not lowered";

  const std::string job = Submit("sbatch --chdir='" + study.string() + "' '" + script + "'");
  const CommandRun shown = RunArgs({"scontrol", "show", "job", job});
  // `scontrol` shows that the script's directives were applied: a throttle of 2, five minutes as
  // `TimeLimit`, and the comment kept whole.
  EXPECT_NE(shown.out.find("ArrayTaskThrottle=2"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("TimeLimit=00:05:00"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Comment=two words"), std::string::npos) << shown.out;
  WaitForTheQueue(job);

  const CommandRun status = Study({"status", study.string()});
  EXPECT_EQ(status.exit_status, 0) << status.out;
  EXPECT_EQ(status.out,
            "12 rows: 12 done, 0 refused, 0 suspect, 0 running, 0 interrupted, 0 unsummarized, 0 failed, 0 "
            "missing\n"
            "nothing left to run\n");
  // The logs land under `study/slurm` as `jobid_task.out`, one for each of the four tasks, and no
  // default `slurm-*.out` is left in the directory sbatch ran from.
  EXPECT_EQ(Names(study / "slurm"),
            (std::set<std::string>{job + "_1.out", job + "_2.out", job + "_3.out", job + "_4.out"}));
  for (const std::string& name : Names(work_->path())) EXPECT_FALSE(name.starts_with("slurm-")) << name;

  // The same twelve runs made locally serve as the reference: the gathered `study.csv` of both
  // must match byte for byte.
  const fs::path local = PrepareStudy("large-local", 12, {});
  ASSERT_EQ(Study({"run", local.string(), "--jobs", "2"}).exit_status, 0);
  ASSERT_EQ(Study({"gather", study.string()}).exit_status, 0);
  ASSERT_EQ(Study({"gather", local.string()}).exit_status, 0);
  EXPECT_EQ(ReadFile(study / "study.csv"), ReadFile(local / "study.csv"));
}

// Cancelled half way, the array leaves runs interrupted and missing; the
// sbatch lines of status run exactly those, and the finished runs are left
// as they were.
TEST_F(SlurmCluster, ACancelledArrayResubmittedFromStatus) {
  // A throttle of 1 runs the tasks one at a time, which leaves time to cancel before the array
  // finishes.
  const fs::path study = PrepareStudy("cancelled", 12, {"--array-size", "4", "--throttle", "1"});
  const std::string job =
      Submit("sbatch --chdir='" + study.string() + "' '" + (study / "slurm-array.sh").string() + "'");
  const auto with_status = [&study] {
    std::set<std::string> runs;
    for (const auto& run : fs::directory_iterator(study / "runs")) {
      if (fs::exists(run.path() / "status.csv")) runs.insert(run.path().filename().string());
    }
    return runs;
  };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The array is cancelled once three runs have a status file, checked every 20 ms, or after 60 s.
  while (with_status().size() < 3 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(RunArgs({"scancel", job}).exit_status, 0);
  WaitForTheQueue(job);

  CommandRun status = Study({"status", study.string()});
  ASSERT_EQ(status.exit_status, 3) << status.out << "(the array ended before it was cancelled?)";
  std::map<std::string, std::string> finished;
  for (const auto& run : fs::directory_iterator(study / "runs")) {
    const fs::path file = run.path() / "status.csv";
    // Only runs whose summary was written count as finished. Each is fingerprinted by its status
    // text plus its modification time to the nanosecond, so any rewrite changes the fingerprint.
    if (fs::exists(file) && ReadFile(file).find(",written\n") != std::string::npos) {
      struct stat info {};
      stat(file.c_str(), &info);
      finished[run.path().filename().string()] =
          ReadFile(file) + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    }
  }
  // At least one run must be left for the resubmission to have work.
  ASSERT_LT(finished.size(), 12u);

  const std::string sbatch = Study({"status", study.string(), "--sbatch-list"}).out;
  std::istringstream lines(sbatch);
  std::vector<std::string> jobs;
  // Each line of `--sbatch-list` is submitted as it stands, and every resulting job is waited for.
  for (std::string line; std::getline(lines, line);) jobs.push_back(Submit(line));
  ASSERT_FALSE(jobs.empty()) << status.out;
  for (const std::string& again : jobs) WaitForTheQueue(again);

  status = Study({"status", study.string()});
  EXPECT_EQ(status.exit_status, 0) << status.out;
  // The fingerprints taken before the resubmission must be unchanged, so no finished run was run
  // again.
  for (const auto& [name, before] : finished) {
    const fs::path file = study / "runs" / name / "status.csv";
    struct stat info {};
    stat(file.c_str(), &info);
    EXPECT_EQ(ReadFile(file) + std::to_string(info.st_mtim.tv_sec) + "." +
                  std::to_string(info.st_mtim.tv_nsec),
              before)
        << name << " ran again";
  }
}

}  // namespace
}  // namespace floodwave::study::testing
