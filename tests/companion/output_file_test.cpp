// Outputs committed together: every file appears whole, or none does and a
// file one of them replaced is back as it was; no hidden file is left.
#include "companion/output_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace floodwave::companion {
namespace {

using floodwave::testing::FilesIn;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& [name, content] : FilesIn(dir.path())) names.push_back(name);
  return names;
}

TEST(OutputFile, SeveralOutputsAppearTogether) {
  TempDir dir;
  OutputFile a(dir / "a.svg", false), b(dir / "b.csv", false);
  ASSERT_TRUE(a.Open());
  ASSERT_TRUE(b.Open());
  a.Write("plot");
  b.Write("rows");
  EXPECT_EQ(Names(dir).size(), 2u);  // the hidden files only
  EXPECT_FALSE(floodwave::testing::Exists(dir / "a.svg"));
  OutputFile* outputs[] = {&a, &b};
  EXPECT_EQ(OutputFile::CommitTogether(outputs), nullptr);
  EXPECT_EQ(ReadFile(dir / "a.svg"), "plot");
  EXPECT_EQ(ReadFile(dir / "b.csv"), "rows");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.svg", "b.csv"}));
}

// The second name is taken while the outputs are written: the first output
// must not stay behind, whether it was new or replaced a file.
TEST(OutputFile, ANameTakenMeanwhileWithdrawsEveryOutput) {
  for (const bool replace_first : {false, true}) {
    SCOPED_TRACE(replace_first ? "first replaces a file" : "first is new");
    TempDir dir;
    if (replace_first) WriteFile(dir / "a.svg", "old plot");
    OutputFile a(dir / "a.svg", replace_first), b(dir / "b.csv", false);
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    a.Write("plot");
    b.Write("rows");
    WriteFile(dir / "b.csv", "someone else's");
    OutputFile* outputs[] = {&a, &b};
    EXPECT_EQ(OutputFile::CommitTogether(outputs), &b);
    EXPECT_EQ(b.error(), "exists already (use --force to replace it)");
    EXPECT_EQ(ReadFile(dir / "b.csv"), "someone else's");
    if (replace_first) {
      EXPECT_EQ(ReadFile(dir / "a.svg"), "old plot");
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.svg", "b.csv"}));
    } else {
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"b.csv"}));
    }
  }
}

TEST(OutputFile, ReplacingLeavesOnlyTheNewFile) {
  TempDir dir;
  WriteFile(dir / "a.svg", "old plot");
  OutputFile a(dir / "a.svg", true);
  ASSERT_TRUE(a.Open());
  a.Write("new plot");
  EXPECT_TRUE(a.Commit());
  EXPECT_EQ(ReadFile(dir / "a.svg"), "new plot");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.svg"}));
}

TEST(OutputFile, AnOutputNeverCommittedLeavesNothing) {
  TempDir dir;
  {
    OutputFile a(dir / "a.svg", false);
    ASSERT_TRUE(a.Open());
    a.Write("plot");
  }
  EXPECT_TRUE(Names(dir).empty());
}

TEST(OutputFile, ReadBackBeforeCommit) {
  TempDir dir;
  OutputFile a(dir / "study.csv", true);
  ASSERT_TRUE(a.Open());
  a.Write("run,line\n");
  const std::optional<std::string> written = a.WrittenSoFar();
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadFile(*written), "run,line\n");
  EXPECT_FALSE(floodwave::testing::Exists(dir / "study.csv"));
}

}  // namespace
}  // namespace floodwave::companion
