// The reads of the program over its real standard input, through a probe
// process: line ends, a last line without line feed, very long lines, the
// end of the input and a failed read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using floodwave::testing::ChildInput;
using floodwave::testing::ChildOptions;
using floodwave::testing::ProgramRun;
using floodwave::testing::RunChild;
using floodwave::testing::TempDir;

// Each test owns one TempDir, which is handed to every probe run along with a 30-second limit.
class ConsoleRead : public ::testing::Test {
 protected:
  // Runs the console input probe with `commands`, its standard input the
  // text `input` (or the path `stdin_path` when given).
  ProgramRun Probe(const std::string& input, const std::vector<std::string>& commands,
                   const fs::path& stdin_path = {}) {
    ChildOptions options;
    options.args = commands;
    options.input = input;
    // A non-empty path switches the child's standard input to that file.
    if (!stdin_path.empty()) {
      options.input_kind = ChildInput::kFile;
      options.input_file = stdin_path;
    }
    return RunChild(fs::path(FLOODWAVE_PROBE_DIR) / "console_input_probe", dir_.path(), options,
                    std::chrono::seconds(30));
  }

  TempDir dir_;
};

// Seven reads that take the seven lines of Answers in order; the pause uses up the sixth line
// whole.
const std::vector<std::string> kDialogue = {"real", "int", "three", "a1", "a50", "pause", "real"};

// The same answers with either line end, so one expected output serves both; "No" gives a1 only
// its first character.
std::string Answers(const std::string& end) {
  return "2.5" + end + "25" + end + "1 50 101" + end + "No" + end + "my file.txt" + end +
         "anything at all 5m" + end + "-1e-50" + end;
}

// -1e-50 lies below the smallest float, so the last real reads as -0; a50 pads "my file.txt" (11
// characters) with 39 blanks.
const char kDialogueOut[] =
    "real 0 2.5\n"
    "int 0 25\n"
    "three 0 1 50 101\n"
    "a1 [N]\n"
    "a50 [my file.txt                                       ]\n"
    "pause\n"
    "real 0 -0\n";

TEST_F(ConsoleRead, LineFeedAndCarriageReturnLineFeedLinesReadAlike) {
  for (const char* end : {"\n", "\r\n"}) {
    const ProgramRun run = Probe(Answers(end), kDialogue);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, kDialogueOut);
    EXPECT_EQ(run.err, "");
  }
}

// Blank lines are skipped before the three integers, which may spread over several lines, and an
// unterminated final line still counts; "my name" is 7 characters, padded with 43 blanks to 50.
TEST_F(ConsoleRead, ALastLineWithoutLineFeedIsALine) {
  ProgramRun run = Probe("\n  \n1\n50\n101", {"three"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "three 0 1 50 101\n");
  run = Probe("my name", {"a50"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "a50 [my name" + std::string(43, ' ') + "]\n");
}

// Each failed read leaves its items at 777 but still uses up its line: 1E39 gives inf with status
// 64, and "\t, 1 x" keeps 777 before the comma, reads 1, then fails on x. The seventh read meets
// the end of input, hence exit status 24.
TEST_F(ConsoleRead, AnUnreadableAnswerHandsBackItsStatusAndTheNextReadTakesTheNextLine) {
  const ProgramRun run = Probe("5m 7\nabc, 2\n1E39\n2.5 3\n'x'\n\t, 1 x\n",
                               {"real", "int", "real", "real", "int", "three", "real"});
  EXPECT_EQ(run.exit_status, 24);
  EXPECT_EQ(run.out,
            "real 59 777\n"
            "int 59 777\n"
            "real 64 inf\n"
            "real 0 2.5\n"
            "int 64 777\n"
            "three 59 777 1 777\n");
}

// A megabyte of blanks before and after 7.25 is skipped, and the trailing 9 is dropped with the
// rest of its line; a50 takes the first 50 characters of the long line verbatim, separators
// included.
TEST_F(ConsoleRead, LinesOfAMegabyte) {
  const std::string blanks(1 << 20, ' ');
  std::string name(1 << 20, 'x');
  name.replace(0, 5, "\t,/*'");
  const ProgramRun run =
      Probe(blanks + "7.25" + blanks + "9\n" + name + "\r\n" + "1\n", {"real", "a50", "int"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "real 0 7.25\na50 [\t,/*'" + std::string(45, 'x') + "]\nint 0 1\n");
}

// In every case the read that meets the end of input prints nothing, even a three-item read that
// got only two values, and even a pause; the listing names the read call.
TEST_F(ConsoleRead, TheEndOfTheInputEndsTheProgramWithReport24) {
  struct Case {
    std::string input;
    std::vector<std::string> commands;
    std::string out;
    const char* call;
  } cases[] = {
      {"", {"real"}, "", "ReadFree"},       {"2.5\n", {"real", "real"}, "real 0 2.5\n", "ReadFree"},
      {"\n  \n", {"real"}, "", "ReadFree"}, {"1 50", {"three"}, "", "ReadFree"},
      {"", {"pause"}, "", "ReadFree"},      {"", {"a1"}, "", "ReadLayout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " " + c.commands.back());
    const ProgramRun run = Probe(c.input, c.commands);
    EXPECT_EQ(run.exit_status, 24);
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(": severe (24): end-of-file during read, unit -4, file CONIN$\r\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.call), std::string::npos) << run.err;
  }
}

// A directory as standard input makes the read itself fail instead of meeting an end.
TEST_F(ConsoleRead, AFailedReadEndsTheProgramWithReport39) {
  const ProgramRun run = Probe("", {"real"}, "/");
  EXPECT_EQ(run.exit_status, 39);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(": severe (39): error during read, unit -4, file CONIN$\r\n"), std::string::npos)
      << run.err;
}

// The pause reads one line of anything at all: an answer no number could be
// read from is no failure there.
TEST_F(ConsoleRead, ThePauseTakesAnyLine) {
  // 1e39, which a real read rejects with status 64, is taken by the pause without complaint.
  const ProgramRun run = Probe("abc\n1e39\n", {"pause", "pause"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "pause\npause\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
