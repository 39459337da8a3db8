// What a run that ends abnormally leaves behind: killed with SIGKILL (no
// chance to close anything) during the time loop, or refused the rows by a
// file-size limit or a full disk. DIALOG.DAT, the record of what a results
// file was computed from, must be complete in every case, and the results
// file a byte prefix of the undisturbed run's, holding at least the header
// page.
//
// The reference of each set of answers is one undisturbed run of the same
// answers, made once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave {
namespace {

using namespace std::chrono_literals;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::FilesIn;
using testing::ProgramRun;
using testing::ReadFile;
using testing::TempDir;

#if defined(FLOODWAVE_SANITIZED)
constexpr auto kRunLimit = 240s;
#else
constexpr auto kRunLimit = 60s;
#endif

// The worked channel with a short time step: a row at every one of the
// 460800 steps, some 58 MB of results, long enough on the vector kernel too
// for the kills to fall inside the run.
const std::string kRowsAnswers =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.125\n57600\n1 51 101\n1\nR.TXT\n";
// The same channel for a million steps with a row at the first and the last
// time only: the results buffer never fills during the run.
const std::string kQuietAnswers =
    "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.125\n125000\n1 51 101\n1000000\nQ.TXT\n";

ChildOptions WithInput(const std::string& answers) {
  ChildOptions options;
  options.input = answers;
  return options;
}

// 24 lines of 131 characters and CR LF.
constexpr std::size_t kHeaderPageSize = 24 * 133;

struct Reference {
  std::string dialog;
  std::string results;
};

const Reference& ReferenceOf(const std::string& answers, const std::string& results_name) {
  static std::map<std::string, Reference> made;
  auto found = made.find(answers);
  if (found == made.end()) {
    TempDir dir;
    const ProgramRun run = testing::RunProgram(FLOODWAVE_EXE, dir.path(), answers, kRunLimit);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    Reference r{ReadFile(dir.path() / "DIALOG.DAT"), ReadFile(dir.path() / results_name)};
    EXPECT_TRUE(r.results.ends_with("\r\n NORMAL TERMINATION OF PROGRAM\r\n"));
    EXPECT_GT(r.results.size(), kHeaderPageSize);
    found = made.emplace(answers, std::move(r)).first;
  }
  return found->second;
}

// Waits, while the program runs, until `file` holds at least `size` bytes.
bool WaitForSize(const ChildProcess& process, const std::filesystem::path& file, std::uintmax_t size) {
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline && process.Running()) {
    const auto now = std::filesystem::file_size(file, error);
    if (!error && now >= size) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// Standard error holds one refused write of the results file and nothing
// else: the system's text, the report, then the active calls.
void ExpectOneReportOnTheResults(const ProgramRun& run, const std::string& system_text,
                                 const std::filesystem::path& results) {
  EXPECT_EQ(run.exit_status, 38) << run.err;
  EXPECT_EQ(run.err, "floodwave: " + system_text +
                         "\r\n"
                         "floodwave: severe (38): error during write, unit 5, file " +
                         results.string() +
                         "\r\n"
                         "  in WriteStationRow\r\n  in MarchInTime\r\n  in floodwave\r\n");
}

TEST(AbnormalEnd, KilledAmongTheRowsTheLogIsWholeAndTheResultsAPrefix) {
  const Reference& reference = ReferenceOf(kRowsAnswers, "R.TXT");
  std::mt19937 random(1414u);
  std::uniform_int_distribution<int> delay_ms(0, 150);
  int killed = 0;
  for (int repeat = 0; repeat < 4; ++repeat) {
    const int delay = delay_ms(random);
    SCOPED_TRACE("killed " + std::to_string(delay) + " ms into the rows");
    TempDir dir;
    ChildProcess process(FLOODWAVE_EXE, dir.path(), WithInput(kRowsAnswers));
    ASSERT_TRUE(WaitForSize(process, dir.path() / "R.TXT", 64 * 1024)) << "no rows came";
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    process.Signal(SIGKILL);
    const ProgramRun run = process.Finish(kRunLimit);

    ASSERT_FALSE(run.timed_out);
    const std::string results = ReadFile(dir.path() / "R.TXT");
    EXPECT_EQ(ReadFile(dir.path() / "DIALOG.DAT"), reference.dialog);
    if (run.signal == 0) {
      // The run was over before the signal came.
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(results, reference.results);
      continue;
    }
    ++killed;
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_GE(results.size(), kHeaderPageSize);
    EXPECT_LT(results.size(), reference.results.size());
    EXPECT_TRUE(reference.results.starts_with(results)) << "differs from the undisturbed run";
    EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
  }
  EXPECT_GE(killed, 3);
}

// The results buffer never fills during this run, so what the file holds
// while the time steps go on is what was written out before the first one.
TEST(AbnormalEnd, KilledAtTheFirstStepsTheHeaderPageIsOnDisk) {
  const Reference& reference = ReferenceOf(kQuietAnswers, "Q.TXT");
  TempDir dir;
  ChildProcess process(FLOODWAVE_EXE, dir.path(), WithInput(kQuietAnswers));
  ASSERT_TRUE(WaitForSize(process, dir.path() / "Q.TXT", kHeaderPageSize))
      << "the run went on without its header page on disk";
  process.Signal(SIGKILL);
  const ProgramRun run = process.Finish(kRunLimit);

  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, SIGKILL) << "the run ended before the signal came";
  EXPECT_EQ(ReadFile(dir.path() / "DIALOG.DAT"), reference.dialog);
  EXPECT_EQ(ReadFile(dir.path() / "Q.TXT"), reference.results.substr(0, kHeaderPageSize));
}

// Linux stores a write that crosses the limit up to the limit and refuses
// the next one. Every limit here leaves room for DIALOG.DAT and the header
// page, so it is the rows that are refused.
TEST(AbnormalEnd, RowsOverAFileSizeLimitGiveOneReportAndTheWholeLog) {
  const Reference& reference = ReferenceOf(kRowsAnswers, "R.TXT");
  ASSERT_LT(reference.dialog.size(), kHeaderPageSize);
  for (const unsigned long limit : {kHeaderPageSize + 1, 100'000ul, 3'000'000ul}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDir dir;
    ChildOptions options = WithInput(kRowsAnswers);
    options.file_size_limit = limit;
    ChildProcess process(FLOODWAVE_EXE, dir.path(), options);
    const ProgramRun run = process.Finish(kRunLimit);

    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.signal, 0);
    ExpectOneReportOnTheResults(run, "File too large", dir.path() / "R.TXT");
    EXPECT_EQ(ReadFile(dir.path() / "DIALOG.DAT"), reference.dialog);
    EXPECT_EQ(ReadFile(dir.path() / "R.TXT"), reference.results.substr(0, limit));
  }
}

// A small file system of its own, mounted for this test process and its
// children only, and taken away again.
class PrivateTmpfs {
 public:
  // An empty text when it is mounted, otherwise why it cannot be.
  std::string Mount(const std::filesystem::path& at, const char* size) {
    if (geteuid() != 0) return "mounting a file system needs root";
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    // Nothing mounted from here on reaches the rest of the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mounts stay shared: ") + std::strerror(errno);
    }
    const std::string options = std::string("size=") + size;
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      return std::string("no tmpfs: ") + std::strerror(errno);
    }
    at_ = at;
    return "";
  }
  ~PrivateTmpfs() {
    if (!at_.empty()) umount2(at_.c_str(), MNT_DETACH);
  }

 private:
  std::filesystem::path at_;
};

TEST(AbnormalEnd, RowsOnAFullDiskGiveOneReportAndTheWholeLog) {
  const Reference& reference = ReferenceOf(kRowsAnswers, "R.TXT");
  TempDir dir;
  PrivateTmpfs disk;
  if (const std::string why = disk.Mount(dir.path(), "2m"); !why.empty()) GTEST_SKIP() << why;
  ChildProcess process(FLOODWAVE_EXE, dir.path(), WithInput(kRowsAnswers));
  const ProgramRun run = process.Finish(kRunLimit);

  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0);
  ExpectOneReportOnTheResults(run, "No space left on device", dir.path() / "R.TXT");
  EXPECT_EQ(ReadFile(dir.path() / "DIALOG.DAT"), reference.dialog);
  const std::string results = ReadFile(dir.path() / "R.TXT");
  EXPECT_GE(results.size(), kHeaderPageSize);
  EXPECT_LT(results.size(), 2u << 20);
  EXPECT_TRUE(reference.results.starts_with(results)) << "differs from the undisturbed run";
}

}  // namespace
}  // namespace floodwave
