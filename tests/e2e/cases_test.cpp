// Runs every recorded use of the program: the answers a user types and
// everything the program must produce for them, compared byte for byte.
//
// Each folder of cases/ holds:
//   stdin              the answers, as typed
//   before/            files present in the working directory at the start
//   expected/stdout    standard output
//   expected/stderr    standard error; @DIR@ stands for the working directory
//   expected/status    the exit status
//   expected/files/    every file the working directory must hold at the end
// The expected files are built by make_cases.py from the program's published
// texts and worked values, not from the program's own output.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hydraulics/kernels.h"
#include "support/child_process.h"
#include "support/forced_kernel.h"
#include "support/recorded_cases.h"
#include "support/temp_files.h"

namespace floodwave::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = kRecordedCases;

std::string Substitute(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class RecordedCase : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedCase, ProducesExactlyTheExpectedOutput) {
  const fs::path root = kCases / GetParam();
  TempDir dir;
  if (fs::exists(root / "before")) {
    fs::copy(root / "before", dir.path(), fs::copy_options::recursive);
  }

  const ProgramRun run = RunProgram(FLOODWAVE_EXE, dir.path(), ReadFile(root / "stdin"));

  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, std::stoi(ReadFile(root / "expected" / "status")));
  EXPECT_EQ(Lines(run.out), Lines(ReadFile(root / "expected" / "stdout")));
  EXPECT_EQ(run.out, ReadFile(root / "expected" / "stdout"));
  const std::string err = Substitute(ReadFile(root / "expected" / "stderr"), "@DIR@", dir.path().string());
  EXPECT_EQ(run.err, err);

  const auto expected_files = FilesIn(root / "expected" / "files");
  const auto files = FilesIn(dir.path());
  std::vector<std::string> expected_names, names;
  for (const auto& [name, content] : expected_files) expected_names.push_back(name);
  for (const auto& [name, content] : files) names.push_back(name);
  ASSERT_EQ(names, expected_names);
  for (const auto& [name, content] : expected_files) {
    EXPECT_EQ(Lines(files.at(name)), Lines(content)) << name;
    EXPECT_EQ(files.at(name), content) << name << " differs in its bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, RecordedCase, ::testing::ValuesIn(RecordedCaseNames()),
                         [](const auto& test) { return test.param; });

// FLOODWAVE_KERNEL naming no kernel this CPU runs: one line on standard
// error naming those it runs, before the recorded standard error; the exit
// status and every other byte as recorded. Set, it names the kernels of the
// table the CPU runs; unset or naming one of them, no line (the cases
// above).
TEST(KernelChoice, ANameOfNoKernelHereAddsOneLineOnStandardErrorAndNothingElse) {
  std::string kernels_here;
  for (const Kernel* k : AvailableKernels()) kernels_here += std::string(" ") + k->name;
  const std::string line =
      "floodwave: FLOODWAVE_KERNEL names no kernel this CPU runs; kernels here:" + kernels_here + "\n";
  std::vector<std::string> values = {"avx512", "", "SCALAR", "sse4 ", "scalar\nx"};
  for (const Kernel& k : CompiledKernels()) {
    if (!k.available()) values.emplace_back(k.name);  // a kernel this CPU lacks
  }
  const char* before = std::getenv("FLOODWAVE_KERNEL");
  const std::string kept = before != nullptr ? before : "";
  for (const char* name : {"worked_example_normal_end", "dialog_dat_already_present"}) {
    const fs::path root = kCases / name;
    for (const std::string& value : values) {
      TempDir dir;
      if (fs::exists(root / "before")) {
        fs::copy(root / "before", dir.path(), fs::copy_options::recursive);
      }
      setenv("FLOODWAVE_KERNEL", value.c_str(), 1);
      const ProgramRun run = RunProgram(FLOODWAVE_EXE, dir.path(), ReadFile(root / "stdin"));
      ASSERT_FALSE(run.timed_out);
      EXPECT_EQ(run.exit_status, std::stoi(ReadFile(root / "expected" / "status"))) << value;
      EXPECT_EQ(run.out, ReadFile(root / "expected" / "stdout")) << value;
      EXPECT_EQ(run.err,
                line + Substitute(ReadFile(root / "expected" / "stderr"), "@DIR@", dir.path().string()))
          << '"' << value << '"';
      const auto expected_files = FilesIn(root / "expected" / "files");
      EXPECT_EQ(FilesIn(dir.path()), expected_files) << value;
    }
  }
  if (before != nullptr) {
    setenv("FLOODWAVE_KERNEL", kept.c_str(), 1);
  } else {
    unsetenv("FLOODWAVE_KERNEL");
  }
}

}  // namespace
}  // namespace floodwave::testing
