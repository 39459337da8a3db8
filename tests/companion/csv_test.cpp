// The CSV both companions write and read, and the names of the endings they
// share: what one writes, the other reads back unchanged.
#include "companion/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/ending.h"

namespace floodwave::companion {
namespace {

// A cell is quoted when it holds a comma, a quote, a line break, or a leading or trailing blank,
// and inner quotes are doubled; an empty or inner-spaced text stays bare.
TEST(Csv, CellsQuotedWhereAReaderWouldLoseThem) {
  struct Case {
    std::string text, cell;
  };
  const Case cases[] = {
      {"", ""},
      {"plain.RES", "plain.RES"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" leading", "\" leading\""},
      {"trailing ", "\"trailing \""},
      {"in the middle", "in the middle"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

TEST(Csv, WhatIsWrittenIsReadBack) {
  const std::vector<std::string> fields = {"", " a ", "b,c", "\"q\"", "x"};
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) line += (k > 0 ? "," : "") + CsvCell(fields[k]);
  // A carriage return left at the end of a line, as in a CRLF line, must not end up in the last
  // field.
  const CsvFields split = SplitCsvLine(line + "\r");
  // A bad column of 0 means that every field was well formed.
  EXPECT_EQ(split.bad_column, 0u);
  EXPECT_EQ(split.fields, fields);
}

TEST(Csv, MalformedFieldsNameTheirColumn) {
  // Columns count from 1: an unclosed quote in the second field gives 2, and text after the
  // closing quote of the first gives 1.
  EXPECT_EQ(SplitCsvLine("a,\"open").bad_column, 2u);
  EXPECT_EQ(SplitCsvLine("\"closed\"x,b").bad_column, 1u);
}

TEST(Ending, NamesReadBackAsTheirEnding) {
  for (const Ending e :
       {Ending::kNormal, Ending::kDepth, Ending::kCourant, Ending::kTimeStepTooSmall, Ending::kCut}) {
    EXPECT_EQ(EndingNamed(EndingName(e)), e) << EndingName(e);
  }
  EXPECT_EQ(EndingName(Ending::kTimeStepTooSmall), "time_step_too_small");
  EXPECT_FALSE(EndingNamed("refused"));
  // A cut run has no end records, while a depth ending has some.
  EXPECT_TRUE(EndRecords(Ending::kCut).empty());
  EXPECT_FALSE(EndRecords(Ending::kDepth).empty());
}

}  // namespace
}  // namespace floodwave::companion
