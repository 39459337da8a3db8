// The companions' one option parser: the conventions of their manual pages,
// and each complaint that makes a usage error.
#include "companion/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floodwave::companion {
namespace {

// The specs shared by most tests: "-o" and "--csv" each take a value, and their description "a
// file name" is what the "needs ..." complaint ends with, while "--force" has an empty description
// and is a flag that takes no value.
constexpr OptionSpec kSpecs[] = {{"-o", "a file name"}, {"--csv", "a file name"}, {"--force", ""}};

TEST(Options, ValuesFlagsAndWordsInAnyOrder) {
  // "-" and "" are plain words, not options; "-o" takes the next argument and "--csv=rows.csv"
  // gives its value joined; everything after "--" goes to after_end, even names of known options.
  const std::vector<std::string> args = {"a.RES",   "-o", "x.svg", "-",     "--csv=rows.csv",
                                         "--force", "",   "--",    "--csv", "-o"};
  std::string complaint;
  const auto parsed = ParseOptions(args, kSpecs, complaint);
  ASSERT_TRUE(parsed) << complaint;
  EXPECT_EQ(parsed->words, (std::vector<std::string>{"a.RES", "-", ""}));
  EXPECT_EQ(parsed->after_end, (std::vector<std::string>{"--csv", "-o"}));
  EXPECT_EQ(parsed->Value("-o"), "x.svg");
  EXPECT_EQ(parsed->Value("--csv"), "rows.csv");
  EXPECT_TRUE(parsed->Flag("--force"));
  // "--csv" was given, but it is a value option, so Flag still reads false.
  EXPECT_FALSE(parsed->Flag("--csv"));
}

// A value taken from the next argument is taken whatever it begins with, so "-" and "-odd.svg" are
// values here, not words or options.
TEST(Options, AValueMayBeginWithADash) {
  const std::vector<std::string> args = {"--csv", "-", "-o", "-odd.svg"};
  std::string complaint;
  const auto parsed = ParseOptions(args, kSpecs, complaint);
  ASSERT_TRUE(parsed) << complaint;
  EXPECT_EQ(parsed->Value("--csv"), "-");
  EXPECT_EQ(parsed->Value("-o"), "-odd.svg");
}

// A repeatable option keeps every value in order; the others stay once.
TEST(Options, ARepeatableOption) {
  // The third field true makes "--sbatch" repeatable; "-o" leaves it out and may be given once.
  constexpr OptionSpec specs[] = {{"--sbatch", "an option", true}, {"-o", "a file name"}};
  const std::vector<std::string> args = {"--sbatch", "--time=5", "-o", "x", "--sbatch=-A lab"};
  std::string complaint;
  const auto parsed = ParseOptions(args, specs, complaint);
  ASSERT_TRUE(parsed) << complaint;
  // A separate value may contain "=" ("--time=5"), and the joined form keeps its blank ("-A lab").
  EXPECT_EQ(parsed->Values("--sbatch"), (std::vector<std::string>{"--time=5", "-A lab"}));
  EXPECT_EQ(parsed->Values("-o"), (std::vector<std::string>{"x"}));
  // Giving a once-only option twice fails and fills the complaint.
  EXPECT_FALSE(ParseOptions(std::vector<std::string>{"-o", "x", "-o", "y"}, specs, complaint));
  EXPECT_EQ(complaint, "-o given twice");
}

TEST(Options, Complaints) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  // An empty value, joined or separate, counts as missing; a second give counts whichever form
  // each takes; names match whole.
  const Case cases[] = {
      {{"--csv"}, "--csv needs a file name"},
      {{"--csv="}, "--csv needs a file name"},
      {{"-o", ""}, "-o needs a file name"},
      {{"-o", "a", "-o", "b"}, "-o given twice"},
      {{"--csv=a", "--csv", "b"}, "--csv given twice"},
      {{"--fast"}, "unknown option --fast"},
      {{"--forc"}, "unknown option --forc"},            // never abbreviated
      {{"--force=yes"}, "unknown option --force=yes"},  // a flag takes no value
      {{"-o=x.svg"}, "unknown option -o=x.svg"},        // a short option takes none joined
  };
  for (const Case& c : cases) {
    std::string complaint;
    // A fresh complaint for each case; the expected text is streamed so that a failure shows which
    // case it was.
    EXPECT_FALSE(ParseOptions(c.args, kSpecs, complaint)) << c.complaint;
    EXPECT_EQ(complaint, c.complaint);
  }
}

}  // namespace
}  // namespace floodwave::companion
