// The replay of an answers text against the console dialogue itself: the
// same text given to Dialogue on standard input, in a forked child in a
// fresh directory, must leave the same run data, bit for bit, or end at the
// same question. The texts: every recorded end-to-end case, every prefix of
// them (the input ending at each question, inside a line too), and random
// dialogues full of refused and hostile answers. Then what the replay alone
// tells: the refused lines, the line ends, the results file's names.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "answer_rules/derived_values.h"
#include "dialogue/dialogue.h"
#include "questions/answers_replay.h"
#include "support/answers_generator.h"
#include "support/child_process.h"
#include "support/recorded_cases.h"
#include "support/temp_files.h"
#include "text/answers/file_name.h"
#include "textio/ending/program_end.h"

namespace floodwave {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::ProgramRun;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const fs::path kCases = testing::kRecordedCases;

// Every field, floats by their bits, so that two runs compare exactly and
// a difference reads plainly.
std::string Fingerprint(const RunData& run) {
  std::ostringstream out;
  auto real = [&](const char* name, float value) {
    out << name << " = " << value << " (0x" << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec
        << ")\n";
  };
  auto integer = [&](const char* name, std::int32_t value) { out << name << " = " << value << "\n"; };
  real("B", run.B);
  real("m", run.m);
  real("Jf", run.Jf);
  real("n", run.n);
  real("hn", run.hn);
  real("LT", run.LT);
  real("Qo", run.Qo);
  real("Uo", run.Uo);
  real("Co", run.Co);
  real("TPEAK", run.TPEAK);
  real("QMAX", run.QMAX);
  real("TDECAY", run.TDECAY);
  integer("NDIV", run.NDIV);
  integer("NN", run.NN);
  real("DX", run.DX);
  real("DT", run.DT);
  real("TMAX", run.TMAX);
  for (const std::int32_t node : run.NSTAT) integer("NSTAT", node);
  integer("NFREQ", run.NFREQ);
  out << "OUTFILE = [";
  for (const char c : run.OUTFILE) {
    if (c == '\0') {
      out << "\\0";
    } else {
      out << c;
    }
  }
  out << "]\n";
  return out.str();
}

// The end of the console's text while the program waits for each question.
std::string PromptTail(Question question) {
  switch (question) {
    case Question::kB: return "B (m) = ";
    case Question::kM: return "m (-) = ";
    case Question::kJf: return "Jf (-) = ";
    case Question::kN: return "n (m^-1/3 s) = ";
    case Question::kHn: return "hn (m) = ";
    case Question::kLT: return "LT (m) = ";
    case Question::kTPeak: return "PEAK ?          t' (s) = ";
    case Question::kQMax: return "QMAX (m3/s) = ";
    case Question::kTDecay: return "t'' (s) = ";
    case Question::kDivision: return "ANSWER O/CR OR N = ";
    case Question::kNDiv: return "NDIV ? = ";
    case Question::kDT: return "DT (s) ? = ";
    case Question::kTMax: return "TMAX (s) ? = ";
    case Question::kStations: return "FREE FOMAT = ";
    case Question::kNFreq: return "YOUR RESULTS ? = ";
    case Question::kResultsFile: return "OUTPUT FILE ? = ";
  }
  return "?";
}

// The directory the console dialogue runs in, as the replay is told of it:
// fresh, holding only the DIALOG.DAT the dialogue has created. A name is
// refused when it cannot be created there.
class FreshDirectory {
 public:
  FreshDirectory() {
    WriteFile(dir_.path() / "DIALOG.DAT", "");
    fd_ = open(dir_.path().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  }
  ~FreshDirectory() { close(fd_); }

  bool Refuses(std::string_view name) const {
    if (name.starts_with('/')) {
      ADD_FAILURE() << "an absolute name reaches outside the test: " << name;
      return true;
    }
    const std::string path(name);
    const int fd = openat(fd_, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return true;
    close(fd);
    unlinkat(fd_, path.c_str(), 0);
    return false;
  }

 private:
  TempDir dir_;
  int fd_ = -1;
};

// The console dialogue on `text`, in a forked child in a fresh directory.
struct ConsoleOutcome {
  ProgramRun run;
  std::string fingerprint;  // of the run data, when the dialogue ended
};

ConsoleOutcome RunConsoleDialogue(const std::string& text) {
  TempDir dir;
  TempDir result;
  const fs::path fingerprint = result.path() / "run-data";
  ChildOptions options;
  options.input = text;
  ChildProcess child(
      [&fingerprint] {
        textio::StartTextLayer();
        RunData run;
        Dialogue(run);
        WriteFile(fingerprint, Fingerprint(run));
      },
      dir.path(), options);
  ConsoleOutcome outcome{child.Finish(), ""};
  if (fs::exists(fingerprint)) outcome.fingerprint = ReadFile(fingerprint);
  return outcome;
}

// The replay and the console on the same text: the same run data, or the
// input ended at the same question (the console's last prompt).
void ExpectSameAsConsole(const std::string& text, const std::string& context) {
  const FreshDirectory directory;
  const AnswersReplay replay =
      ReplayAnswers(text, [&](std::string_view name) { return directory.Refuses(name); });
  const ConsoleOutcome console = RunConsoleDialogue(text);
  ASSERT_EQ(console.run.signal, 0) << context;
  if (console.run.exit_status == 0) {
    ASSERT_TRUE(replay.complete()) << context << "the replay ended at "
                                   << QuestionName(*replay.input_ended_at);
    EXPECT_EQ(Fingerprint(replay.run), console.fingerprint) << context;
    EXPECT_EQ(replay.results_file,
              std::string(
                  text::TrimFileName(std::string_view(replay.run.OUTFILE.data(), replay.run.OUTFILE.size()))))
        << context;
    return;
  }
  ASSERT_EQ(console.run.exit_status, 24) << context << console.run.err;
  ASSERT_FALSE(replay.complete()) << context << "the console's input ended, the replay's did not";
  const std::string tail = PromptTail(*replay.input_ended_at);
  EXPECT_TRUE(console.run.out.ends_with(tail))
      << context << "the replay waited at " << QuestionName(*replay.input_ended_at)
      << ", the console's text ends \""
      << console.run.out.substr(console.run.out.size() - std::min<std::size_t>(80, console.run.out.size()))
      << "\"";
}

// The text cut after each of its lines, and in the middle of each line.
std::vector<std::string> Prefixes(const std::string& text) {
  std::vector<std::string> prefixes;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    prefixes.push_back(text.substr(0, start + (end - start) / 2));
    prefixes.push_back(text.substr(0, end));
    start = end;
  }
  return prefixes;
}

TEST(AnswersReplay, EveryRecordedCaseAsTheConsoleDialogueReadsIt) {
  for (const std::string& name : testing::RecordedCaseNames()) {
    const std::string text = ReadFile(kCases / name / "stdin");
    ExpectSameAsConsole(text, name + ": ");
    for (const std::string& prefix : Prefixes(text)) {
      ExpectSameAsConsole(prefix, name + " cut after " + std::to_string(prefix.size()) + " bytes: ");
    }
  }
}

TEST(AnswersReplay, RandomDialoguesAsTheConsoleDialogueReadsThem) {
  int complete = 0;
  constexpr int kTexts = 150;
  for (int i = 0; i < kTexts; ++i) {
    const std::uint32_t seed = 1000u + static_cast<std::uint32_t>(i);
    const std::string text = testing::AnswersGenerator(seed).Generate();
    ExpectSameAsConsole(text, "dialogue seed " + std::to_string(seed) + ": ");
    if (ReplayAnswers(text).complete()) ++complete;
  }
  // Most texts must reach the end of the dialogue, or only the first
  // questions are compared.
  EXPECT_GT(complete, kTexts / 2);
}

// The recorded case whose answers are refused in every way: each refused
// line, its question and why, in order.
TEST(AnswersReplay, ListsEveryRefusedLine) {
  const std::string text = ReadFile(kCases / "refused_and_repeated_answers" / "stdin");
  const FreshDirectory directory;
  const AnswersReplay replay =
      ReplayAnswers(text, [&](std::string_view name) { return directory.Refuses(name); });
  struct Expected {
    int line;
    Question question;
    std::string text;
    Verdict verdict;
  };
  const std::vector<Expected> expected = {
      {1, Question::kB, "abc", Verdict::kUnreadable},
      {2, Question::kB, "5m", Verdict::kUnreadable},
      {5, Question::kJf, "1.5.2", Verdict::kUnreadable},
      {8, Question::kHn, "--5", Verdict::kUnreadable},
      {10, Question::kLT, "'1000'", Verdict::kUnreadable},
      {16, Question::kNDiv, "0", Verdict::kOutOfRange},
      {18, Question::kNDiv, "101", Verdict::kOutOfRange},
      {20, Question::kNDiv, "-5", Verdict::kOutOfRange},
      {22, Question::kNDiv, "x", Verdict::kUnreadable},
      {24, Question::kDT, "abc", Verdict::kUnreadable},
      {25, Question::kDT, "0", Verdict::kOutOfRange},
      {26, Question::kDT, "3.484457426071167", Verdict::kOutOfRange},
      {27, Question::kDT, "inf", Verdict::kNotFinite},
      {28, Question::kDT, "nan", Verdict::kNotFinite},
      {30, Question::kTMax, "x", Verdict::kUnreadable},
      {31, Question::kTMax, "0.4", Verdict::kShorterThanStep},
      {32, Question::kTMax, "Infinity", Verdict::kNotFinite},
      {34, Question::kStations, "1 x 51", Verdict::kUnreadable},
      {35, Question::kStations, "0 5 5", Verdict::kOutOfRange},
      {36, Question::kStations, "5 5 52", Verdict::kOutOfRange},
      {41, Question::kNFreq, "ten", Verdict::kOutOfRange},  // a logical constant, true: -1
      {42, Question::kNFreq, "0", Verdict::kOutOfRange},
      {43, Question::kNFreq, "11", Verdict::kFewerSteps},
      {45, Question::kResultsFile, "DIALOG.DAT", Verdict::kFileRefused},
      {46, Question::kResultsFile, "     ", Verdict::kFileRefused},
      {47, Question::kResultsFile, "no/such/dir/out.txt", Verdict::kFileRefused},
  };
  ASSERT_TRUE(replay.complete());
  ASSERT_EQ(replay.refused.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RefusedAnswer& got = replay.refused[i];
    EXPECT_EQ(got.line, expected[i].line) << i;
    EXPECT_EQ(got.question, expected[i].question) << "line " << got.line;
    EXPECT_EQ(got.text, expected[i].text) << "line " << got.line;
    EXPECT_EQ(got.verdict, expected[i].verdict) << "line " << got.line;
  }
  EXPECT_EQ(replay.results_file, "refused.res");
  EXPECT_EQ(replay.lines_read, 48);
  // The three stations came from one read over lines 37 to 40.
  EXPECT_EQ(replay.run.NSTAT, (std::array<std::int32_t, 3>{51, 26, 1}));
  EXPECT_EQ(replay.run.NFREQ, 10);
}

// The worked channel, one answer a line, cut before each answer: the
// question the replay names as waiting.
TEST(AnswersReplay, NamesTheQuestionWaitingWhenTheInputEnds) {
  const std::vector<std::string> answers = {"10",   "2",       "0.0005", "0.03",    "2.5", "5000",
                                            "3600", "300",     "7200",   "n",       "50",  "5",
                                            "7200", "1 26 51", "12",     "wave.res"};
  const std::vector<Question> waiting = {Question::kB,          Question::kM,        Question::kJf,
                                         Question::kN,          Question::kHn,       Question::kLT,
                                         Question::kTPeak,      Question::kQMax,     Question::kTDecay,
                                         Question::kDivision,   Question::kNDiv,     Question::kDT,
                                         Question::kTMax,       Question::kStations, Question::kNFreq,
                                         Question::kResultsFile};
  std::string text;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const AnswersReplay replay = ReplayAnswers(text);
    ASSERT_FALSE(replay.complete()) << i;
    EXPECT_EQ(*replay.input_ended_at, waiting[i]) << "after " << i << " answers";
    EXPECT_EQ(replay.lines_read, static_cast<int>(i));
    text += answers[i] + "\n";
  }
  // Blank lines are passed over by a number's read, not taken as answers.
  EXPECT_EQ(*ReplayAnswers("10\n\n\n").input_ended_at, Question::kM);
  // The line after the dialogue (a pause's) is left unread.
  const AnswersReplay complete = ReplayAnswers(text + "trailing pause line\n");
  ASSERT_TRUE(complete.complete());
  EXPECT_EQ(complete.lines_read, 16);
  EXPECT_EQ(complete.results_file, "wave.res");
  EXPECT_TRUE(complete.refused.empty());
  EXPECT_EQ(complete.run.NDIV, 50);
  EXPECT_EQ(complete.run.NN, 51);
  EXPECT_EQ(complete.DTMAX, ComputeDTMAX(complete.run.DX, complete.run.Uo, complete.run.hn).DTMAX);
}

// Line ends as the console takes them: CR LF, a last line without a line
// feed, a carriage return alone at the end; the name keeps no CR but a
// second one.
TEST(AnswersReplay, CutsLinesAsTheConsoleDoes) {
  const std::string answers = "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\n\n/\n10\n1 50 101\n1\n";
  std::string crlf;  // the same answers with CR LF line ends
  for (const char ch : answers) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  struct Case {
    std::string text;
    bool complete;
    std::string name;
  };
  const std::vector<Case> cases = {
      {answers + "out.dat\n", true, "out.dat"},
      {answers + "out.dat", true, "out.dat"},
      {answers + "out.dat\r", true, "out.dat"},
      {crlf + "out.dat\r\n", true, "out.dat"},
      {crlf + "out.dat", true, "out.dat"},
      {answers + "out.dat\r\r\n", true, "out.dat\r"},
      {answers, false, ""},
      {crlf, false, ""},
  };
  for (const Case& c : cases) {
    const std::string context = ::testing::PrintToString(c.text);
    const AnswersReplay replay = ReplayAnswers(c.text);
    EXPECT_EQ(replay.complete(), c.complete) << context;
    EXPECT_EQ(replay.results_file, c.name) << context;
    EXPECT_EQ(replay.run.NSTAT, (std::array<std::int32_t, 3>{1, 50, 101})) << context;
    EXPECT_EQ(replay.run.DT, replay.DTMAX) << context;  // the lone "/" kept the largest step
    ExpectSameAsConsole(c.text, context);
  }
}

// The names the program refuses in every directory are refused by the
// replay too, and the console dialogue refuses them in a fresh directory;
// the others it creates there.
TEST(AnswersReplay, ResultsFileNamesRefusedEverywhere) {
  const std::string answers = "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\n\n/\n10\n1 50 101\n1\n";
  struct Case {
    std::string name;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"     ", true},
      {"DIALOG.DAT", true},
      {"  DIALOG.DAT  ", true},
      {"./DIALOG.DAT", true},
      {".//./DIALOG.DAT", true},
      {std::string("DIALOG.DAT\0\0", 12), true},
      {std::string("r\0x.out", 7), true},
      {"out/", true},
      {".", true},
      {"..", true},
      {"./", true},
      {"r.out", false},
      {"./r.out", false},
      {"dialog.dat", false},
      {"DIALOG.DAT.old", false},
      {"x.DIALOG.DAT", false},
      {std::string(60, 'a'), false},  // the field keeps the first 50 characters
  };
  for (const Case& c : cases) {
    const std::string text = answers + c.name + "\n";
    const std::string context = ::testing::PrintToString(c.name) + ": ";
    EXPECT_EQ(NameRefusedEverywhere(c.name), c.refused) << context;
    const AnswersReplay replay = ReplayAnswers(text);
    EXPECT_EQ(replay.complete(), !c.refused) << context;
    if (c.refused) {
      ASSERT_EQ(replay.refused.size(), 1u) << context;
      EXPECT_EQ(replay.refused[0].verdict, Verdict::kFileRefused) << context;
      EXPECT_EQ(replay.refused[0].line, 15) << context;
      EXPECT_EQ(*replay.input_ended_at, Question::kResultsFile) << context;
    }
    ExpectSameAsConsole(text, context);
  }
  EXPECT_EQ(ReplayAnswers(answers + std::string(60, 'a') + "\n").results_file, std::string(50, 'a'));
}

TEST(AnswersReplay, QuestionNamesAreDistinct) {
  std::vector<std::string_view> names;
  for (int q = 0; q <= static_cast<int>(Question::kResultsFile); ++q) {
    names.push_back(QuestionName(static_cast<Question>(q)));
    EXPECT_NE(QuestionText(static_cast<Question>(q)), "?");
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace floodwave
