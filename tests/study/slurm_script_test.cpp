// The Slurm array's arithmetic and texts: which task runs a line, the
// --array value of a list of indexes (and its split over several sbatch
// lines when long), the array a script declares, and the #SBATCH options
// refused.
#include "study/slurm_script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace floodwave::study {
namespace {

TEST(SlurmArray, SizeAndTheTaskOfALine) {
  EXPECT_EQ(ArraySize(12, std::nullopt), 12u);
  EXPECT_EQ(ArraySize(2500, std::nullopt), 1000u);
  EXPECT_EQ(ArraySize(2500, 400), 400u);
  EXPECT_EQ(ArraySize(12, 400), 12u);  // never a task without a line
  // Four tasks: lines 1 to 4 are tasks 1 to 4, line 5 task 1 again.
  const std::vector<std::size_t> tasks = {1, 2, 3, 4, 1, 2, 3, 4, 1};
  for (std::size_t line = 1; line <= tasks.size(); ++line) EXPECT_EQ(ArrayIndexOf(line, 4), tasks[line - 1]);
  EXPECT_EQ(ArrayIndexOf(1000, 1000), 1000u);
  EXPECT_EQ(ArrayIndexOf(2001, 1000), 1u);
}

TEST(SlurmArray, IndexesAsRanges) {
  EXPECT_EQ(ArrayOption({7, 3, 4, 5, 9, 10, 3}, std::nullopt), "--array=3-5,7,9-10");
  EXPECT_EQ(ArrayOption({1}, 2), "--array=1%2");
  const std::vector<std::string> one = SbatchLines("/s t", {2, 1, 3}, 5);
  EXPECT_EQ(one, (std::vector<std::string>{"sbatch --chdir='/s t' --array=1-3%5 '/s t/slurm-array.sh'"}));
}

// Every odd index to 1999: too long for one line, split with none lost.
TEST(SlurmArray, ALongListOverSeveralLines) {
  std::vector<std::size_t> odd;
  for (std::size_t k = 1; k < 2000; k += 2) odd.push_back(k);
  const std::vector<std::string> lines = SbatchLines("/s", odd, std::nullopt);
  ASSERT_GT(lines.size(), 1u);
  std::set<std::size_t> seen;
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with("sbatch --chdir='/s' --array=")) << line;
    const std::string list = line.substr(28, line.find(' ', 28) - 28);
    EXPECT_LE(list.size(), 1000u);
    std::size_t at = 0;
    while (at < list.size()) {
      const std::size_t comma = list.find(',', at);
      seen.insert(std::stoul(list.substr(at, comma - at)));
      at = comma == std::string::npos ? list.size() : comma + 1;
    }
  }
  EXPECT_EQ(seen, std::set<std::size_t>(odd.begin(), odd.end()));
}

TEST(SlurmArray, TheArrayAScriptDeclares) {
  const SlurmArray written{.lines = 30, .size = 7, .throttle = 3, .options = {"--time=5"}};
  const std::optional<SlurmArray> read = DeclaredArray(SlurmScript(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size, 7u);
  EXPECT_EQ(read->throttle, 3u);
  EXPECT_EQ(DeclaredArray("#!/bin/bash\n#SBATCH --array=1-12\n")->throttle, std::nullopt);
  EXPECT_FALSE(DeclaredArray("#!/bin/bash\n#SBATCH --array=1-x\n"));
  EXPECT_FALSE(DeclaredArray("#!/bin/bash\n#SBATCH --job-name=a\n"));
}

// Each option as one #SBATCH line reads it: a value with a blank or a
// quote in double quotes, the option's name left as it is.
TEST(SlurmArray, OptionsAsDirectives) {
  const struct {
    const char* option;
    const char* directive;
  } cases[] = {
      {"--time=1:00:00", "--time=1:00:00"},
      {"-A lab", "-A lab"},
      {"--comment=two words", "--comment=\"two words\""},
      {"--comment=say \"hi\"", "--comment=\"say \\\"hi\\\"\""},
      {"-J  a b", "-J \"a b\""},
      {"--job-name a b", "--job-name \"a b\""},
      {"--exclusive", "--exclusive"},
  };
  for (const auto& c : cases) EXPECT_EQ(SbatchDirective(c.option), c.directive) << c.option;
}

TEST(SlurmArray, OptionsRefused) {
  for (const char* fine : {"--time=1:00:00", "-A lab", "--account=lab", "-p long", "--mem=2G"}) {
    EXPECT_FALSE(SbatchOptionProblem(fine)) << fine;
  }
  for (const char* refused : {"time=5", "", "--array=1-9", "--array 1-9", "-a 1-9", "-a1-9", "--array",
                              "--time=5\n#SBATCH --array=1-2"}) {
    EXPECT_TRUE(SbatchOptionProblem(refused)) << refused;
  }
}

}  // namespace
}  // namespace floodwave::study
