// Random dialogues through the built program: answers files that mix good
// answers with unreadable text, values out of range, blank lines, lone "/"
// and ",", repeat counts, lines of 100 KB, binary bytes (NUL, CR, 0xFF) and
// an input that ends early. Whatever the mix, the program must end by
// itself, quickly, with status 0 or 24 (10 when DIALOG.DAT was there
// before), say nothing on standard error but its report, never copy an
// answer into DIALOG.DAT or onto the console, and leave every file ending
// where a whole write ended. The answers files, and the marker "QZQ" that
// every answer not meant to be taken carries, are those of
// support/answers_generator.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/answers_generator.h"
#include "support/child_process.h"
#include "support/forced_kernel.h"
#include "support/temp_files.h"

namespace floodwave {
namespace {

using testing::AnswersGenerator;
using testing::FilesIn;
using testing::kMarker;
using testing::ProgramRun;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

#if defined(FLOODWAVE_SANITIZED)
constexpr int kDialogues = 160;
#else
constexpr int kDialogues = 400;
#endif

bool IsLetters(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// "  in Name" or "  in (N more calls)": a line of the active calls.
bool IsCallLine(const std::string& line) {
  if (!line.starts_with("  in ")) return false;
  const std::string rest = line.substr(5);
  return IsLetters(rest) || (rest.starts_with("(") && rest.ends_with(" more calls)"));
}

// Each line of standard error must belong to a report: its first line,
// with the number of the exit status, then the active calls.
void ExpectOnlyReport(const ProgramRun& run, int status, const std::string& context) {
  const std::vector<std::string> lines = testing::Lines(run.err);
  if (status == 0) {
    EXPECT_TRUE(run.err.empty()) << context << run.err;
    return;
  }
  ASSERT_FALSE(lines.empty()) << context;
  const std::string head = "floodwave: severe (" + std::to_string(status) + "): ";
  EXPECT_TRUE(lines[0].starts_with(head)) << context << lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(IsCallLine(lines[i])) << context << lines[i];
  }
  EXPECT_TRUE(run.err.ends_with("  in floodwave\r\n")) << context << run.err;
}

// DIALOG.DAT ends after a whole record, or with the prompt the program was
// waiting at: its text ends in "= ", the answer never follows.
void ExpectDialogEnding(const std::string& dialog, const std::string& context) {
  const auto last_record = dialog.rfind("\r\n");
  const std::string tail = last_record == std::string::npos ? dialog : dialog.substr(last_record + 2);
  EXPECT_TRUE(tail.empty() || tail.ends_with("= ")) << context << "DIALOG.DAT ends \"" << tail << "\"";
}

TEST(RandomDialogue, EndsCleanlyWithNothingLostOrEchoed) {
  int normal_ends = 0;
  int complete_inputs = 0;
  for (int i = 0; i < kDialogues; ++i) {
    const std::uint32_t seed = 1000u + static_cast<std::uint32_t>(i);
    const std::string input = AnswersGenerator(seed).Generate();
    const bool dialog_before = i % 25 == 24;
    const std::string context = "dialogue seed " + std::to_string(seed) + ": ";

    TempDir dir;
    const std::string old_dialog = "an earlier run's log\r\n";
    if (dialog_before) WriteFile(dir.path() / "DIALOG.DAT", old_dialog);
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = RunProgram(FLOODWAVE_EXE, dir.path(), input, std::chrono::seconds(20));
    const auto took = std::chrono::steady_clock::now() - started;

    ASSERT_FALSE(run.timed_out) << context << "did not end";
    ASSERT_EQ(run.signal, 0) << context << "ended by a signal";
    EXPECT_LT(took, std::chrono::seconds(10)) << context;
    if (dialog_before) {
      EXPECT_EQ(run.exit_status, 10) << context;
      EXPECT_EQ(ReadFile(dir.path() / "DIALOG.DAT"), old_dialog) << context;
      EXPECT_EQ(FilesIn(dir.path()).size(), 1u) << context;
      ExpectOnlyReport(run, 10, context);
      continue;
    }
    ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 24)
        << context << "status " << run.exit_status << "\n"
        << run.err;
    ExpectOnlyReport(run, run.exit_status, context);
    EXPECT_EQ(run.out.find(kMarker), std::string::npos) << context << "an answer on the console";
    if (run.exit_status == 0) ++normal_ends;
    if (input.ends_with('\n')) ++complete_inputs;

    for (const auto& [name, content] : FilesIn(dir.path())) {
      if (name == "DIALOG.DAT") {
        EXPECT_EQ(content.find(kMarker), std::string::npos) << context << "an answer in DIALOG.DAT";
        ExpectDialogEnding(content, context);
      } else {
        // The results file: created, then written a record at a time.
        EXPECT_TRUE(content.empty() || content.ends_with("\r\n"))
            << context << name << " ends in the middle of a record";
        if (run.exit_status == 0) {
          EXPECT_FALSE(content.empty()) << context << name;
        }
      }
    }
    EXPECT_TRUE(FilesIn(dir.path()).contains("DIALOG.DAT")) << context;
  }
  // The generator must let most complete inputs reach the end of a run, or
  // it tests only the first questions.
  EXPECT_GT(normal_ends, complete_inputs / 2) << normal_ends << " of " << complete_inputs;
}

}  // namespace
}  // namespace floodwave
