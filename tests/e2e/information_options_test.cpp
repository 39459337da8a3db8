// floodwave --help and --version: printed on standard output, exit status
// 0, no file created and standard input never read. Any other arguments
// (one of them with a second, a near miss) are ignored: the dialogue runs
// and every byte is the recorded case's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCase = fs::path(FLOODWAVE_TEST_DATA) / "e2e" / "cases" / "worked_example_normal_end";

// Runs the program with `args` and a standard input it holds open, fed with
// a whole answers file: a program that read it would run the dialogue and
// leave files, one that waited for more would never end.
ProgramRun RunWithInputHeldOpen(const TempDir& dir, const std::vector<std::string>& args) {
  ChildOptions options;
  options.args = args;
  options.input_kind = ChildInput::kHeldOpen;
  ChildProcess child(FLOODWAVE_EXE, dir.path(), options);
  child.WriteInput(ReadFile(kCase / "stdin"));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (child.Running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(child.Running()) << "still waiting for its input";
  return child.Finish();
}

TEST(InformationOptions, HelpPrintsTheUsageAndReadsNothing) {
  TempDir dir;
  const ProgramRun run = RunWithInputHeldOpen(dir, {"--help"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.out.starts_with("usage: floodwave")) << run.out;
  for (const char* needed :
       {"standard\ninput", "DIALOG.DAT", "FLOODWAVE_KERNEL", "--version", "man floodwave"}) {
    std::string text = run.out;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::string wanted = needed;
    std::replace(wanted.begin(), wanted.end(), '\n', ' ');
    EXPECT_NE(text.find(wanted), std::string::npos) << "the usage lacks " << needed;
  }
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(InformationOptions, VersionPrintsTheProjectVersion) {
  TempDir dir;
  const ProgramRun run = RunWithInputHeldOpen(dir, {"--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "floodwave " FLOODWAVE_VERSION "\n");
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// A full standard output is a failure, not a success.
TEST(InformationOptions, ARefusedWriteIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    TempDir dir;
    ChildOptions options;
    options.args = {option};
    options.input_kind = ChildInput::kDevNull;
    options.output = ChildOutput::kDevFull;
    const ProgramRun run = RunChild(FLOODWAVE_EXE, dir.path(), options);
    EXPECT_EQ(run.exit_status, 1) << option;
    EXPECT_EQ(run.err, "floodwave: cannot write to standard output: No space left on device\n") << option;
    EXPECT_TRUE(FilesIn(dir.path()).empty()) << option;
  }
}

TEST(InformationOptions, AnyOtherArgumentsRunTheDialogueAsRecorded) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {"--help", "x"}, {"--version", "--help"}, {"-h"}, {"--HELP"}, {"--help="}, {"help"}, {"-version"}, {""},
  };
  for (const std::vector<std::string>& args : argument_lists) {
    const std::string context = "arguments " + ::testing::PrintToString(args);
    TempDir dir;
    ChildOptions options;
    options.args = args;
    options.input = ReadFile(kCase / "stdin");
    const ProgramRun run = RunChild(FLOODWAVE_EXE, dir.path(), options);
    EXPECT_EQ(run.exit_status, std::stoi(ReadFile(kCase / "expected" / "status"))) << context;
    EXPECT_EQ(run.out, ReadFile(kCase / "expected" / "stdout")) << context;
    EXPECT_EQ(run.err, ReadFile(kCase / "expected" / "stderr")) << context;
    EXPECT_EQ(FilesIn(dir.path()), FilesIn(kCase / "expected" / "files")) << context;
  }
}

}  // namespace
}  // namespace floodwave::testing
