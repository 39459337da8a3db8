// Rows of a study held against the dialogue: each answer read by the
// program's own reader, the checks in the dialogue's order, the first
// refusal named by its column, and DT from a fraction of DTMAX.
#include "study/row_check.h"

#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "study/answers_file.h"

namespace floodwave::study {
namespace {

// The worked channel with the preset division (DX = 10): DTMAX 1.7249789.
std::map<Column, std::string> WorkedRow() {
  return {{Column::B, "10"},        {Column::m, "2"},       {Column::Jf, "0.001"},   {Column::n, "0.03"},
          {Column::hn, "2"},        {Column::LT, "1000"},   {Column::TPEAK, "600"},  {Column::QMAX, "50"},
          {Column::TDECAY, "1800"}, {Column::NDIV, "100"},  {Column::DT, "0.4"},     {Column::TMAX, "60"},
          {Column::NSTAT1, "1"},    {Column::NSTAT2, "51"}, {Column::NSTAT3, "101"}, {Column::NFREQ, "10"}};
}

CheckedRow Check(const std::map<Column, std::string>& texts) {
  RowCells cells;
  for (const auto& [column, text] : texts) cells[static_cast<std::size_t>(column)] = text;
  return CheckRow(cells);
}

std::map<Column, std::string> With(std::map<Column, std::string> row, Column column, std::string text) {
  row[column] = std::move(text);
  return row;
}

TEST(RowCheck, TheWorkedRowIsTakenAsTheProgramTakesIt) {
  const CheckedRow row = Check(WorkedRow());
  ASSERT_FALSE(row.refusal) << row.refusal->reason;
  EXPECT_EQ(row.DTMAX, 1.7249789f);
  EXPECT_EQ(row.run.DT, 0.4f);
  EXPECT_EQ(row.run.DX, 10.0f);
  EXPECT_EQ(row.run.NN, 101);
  EXPECT_EQ(row.run.NSTAT, (std::array<std::int32_t, 3>{1, 51, 101}));
  EXPECT_EQ(AnswersText(row.run),
            "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\nN\n100\n0.4\n60\n1 51 101\n10\n"
            "RESULTS.RES\n\n");
}

// What the free-format reader gives, written back as the value held.
TEST(RowCheck, AnswersAreWrittenAsTheValuesTheReaderGives) {
  auto texts = With(With(With(WorkedRow(), Column::B, "1.5D1"), Column::hn, " 2 "), Column::NDIV, "20.7");
  texts[Column::NSTAT2] = "11";
  texts[Column::NSTAT3] = "21";
  const CheckedRow row = Check(texts);
  ASSERT_FALSE(row.refusal) << row.refusal->reason;
  EXPECT_EQ(row.run.NSTAT[2], 21);
  EXPECT_EQ(row.run.B, 15.0f);
  EXPECT_EQ(row.run.hn, 2.0f);
  EXPECT_EQ(row.run.NDIV, 20);  // truncated toward zero
  EXPECT_EQ(row.run.DX, 50.0f);
  EXPECT_EQ(AnswersText(row.run).substr(0, 3), "15\n");
}

TEST(RowCheck, ALoneSlashKeepsThePreset) {
  const CheckedRow row = Check(With(WorkedRow(), Column::DT, "/"));
  ASSERT_FALSE(row.refusal);
  EXPECT_EQ(row.run.DT, row.DTMAX);
  const CheckedRow ndiv = Check(With(WorkedRow(), Column::NDIV, "/"));
  ASSERT_FALSE(ndiv.refusal);
  EXPECT_EQ(ndiv.run.NDIV, 100);
}

// Each row holds one fault; the refusal names its column.
TEST(RowCheck, RefusedAnswersInTheDialoguesOrder) {
  const struct {
    Column column;
    std::string text;
    std::string reason;
  } cases[] = {
      {Column::B, "abc", "\"abc\" is not a real number"},
      // The reader would take the first two as 0.03 and the third as 21.
      {Column::n, "0,03", "\"0,03\" holds a comma: a cell is one number, with a decimal point"},
      {Column::n, "0.03 abc", "\"0.03 abc\" has more than the number: a cell is one number"},
      {Column::NSTAT3, "21 (the last)", "\"21 (the last)\" has more than the number: a cell is one number"},
      {Column::hn, "2/", "\"2/\" has more than the number: a cell is one number"},
      {Column::Jf, "1E39", "\"1E39\" cannot be held as a real number"},
      {Column::TDECAY, "", "empty: the question would wait for another line"},
      {Column::TPEAK, "  ", "empty: the question would wait for another line"},
      {Column::NDIV, "0", "NDIV 0 is not from 1 to 100"},
      {Column::NDIV, "101", "NDIV 101 is not from 1 to 100"},
      {Column::NDIV, "inf", "\"inf\" cannot be held as an integer"},
      {Column::DT, "1.725", "DT 1.725 is above DTMAX 1.7249789 (the Courant limit)"},
      {Column::DT, "0", "DT 0 is not above zero"},
      {Column::DT, "-nan", "DT nan is not a finite number"},
      {Column::TMAX, "0.3", "TMAX 0.3 is shorter than the time step DT 0.4"},
      {Column::TMAX, "Infinity", "TMAX inf is not a finite number"},
      {Column::NSTAT2, "0", "station 0 is not a node from 1 to 101"},
      {Column::NSTAT3, "102", "station 102 is not a node from 1 to 101"},
      {Column::NSTAT1, "x", "\"x\" is not an integer"},
      {Column::NFREQ, "0", "NFREQ 0 is below 1"},
      // 60 / 0.4 is 150, but the single 0.4 is a little above 0.4.
      {Column::NFREQ, "150", "NFREQ 150 is above TMAX / DT = 149.99999776482585"},
  };
  for (const auto& c : cases) {
    const CheckedRow row = Check(With(WorkedRow(), c.column, c.text));
    ASSERT_TRUE(row.refusal) << NameOf(c.column) << " " << c.text;
    EXPECT_EQ(row.refusal->column, c.column) << c.text;
    EXPECT_EQ(row.refusal->reason, c.reason);
  }
  // Two faults: the one the dialogue meets first.
  const CheckedRow both = Check(With(With(WorkedRow(), Column::NFREQ, "0"), Column::m, "?"));
  ASSERT_TRUE(both.refusal);
  EXPECT_EQ(both.refusal->column, Column::m);
}

// The edges the dialogue accepts: DT equal to DTMAX, TMAX equal to DT, and
// NFREQ up to the quotient of the two singles (TMAX 1, DT 0.1: below 10).
TEST(RowCheck, EdgesTheDialogueAccepts) {
  EXPECT_FALSE(Check(With(WorkedRow(), Column::DT, "1.7249789")).refusal);
  auto row = With(With(With(WorkedRow(), Column::DT, "0.1"), Column::TMAX, "1"), Column::NFREQ, "9");
  EXPECT_FALSE(Check(row).refusal);
  EXPECT_EQ(Check(With(row, Column::NFREQ, "10")).refusal->column, Column::NFREQ);
  EXPECT_FALSE(Check(With(With(WorkedRow(), Column::TMAX, "0.4"), Column::NFREQ, "1")).refusal);
}

TEST(RowCheck, TimeStepFromAFractionOfTheLimit) {
  auto row = WorkedRow();
  row.erase(Column::DT);
  // A quarter of DTMAX is exact in binary.
  const CheckedRow quarter = Check(With(row, Column::DT_FRACTION, "0.25"));
  ASSERT_FALSE(quarter.refusal);
  EXPECT_EQ(quarter.run.DT, 1.7249789f / 4);
  // 0.2 of it: the float nearest to the product of the two floats, which
  // double holds exactly.
  const CheckedRow fifth = Check(With(row, Column::DT_FRACTION, "0.2"));
  ASSERT_FALSE(fifth.refusal);
  EXPECT_EQ(fifth.run.DT, static_cast<float>(static_cast<double>(0.2f) * 1.7249789));
  EXPECT_EQ(Check(With(row, Column::DT_FRACTION, "1")).run.DT, 1.7249789f);
  const struct {
    std::string text;
    std::string reason;
  } refused[] = {{"1.01",
                  "DT 1.7422287 (DT_FRACTION 1.01 of DTMAX) is above DTMAX 1.7249789 (the Courant limit)"},
                 {"0", "DT 0 (DT_FRACTION 0 of DTMAX) is not above zero"},
                 {"half", "\"half\" is not a real number"}};
  for (const auto& c : refused) {
    const CheckedRow r = Check(With(row, Column::DT_FRACTION, c.text));
    ASSERT_TRUE(r.refusal) << c.text;
    EXPECT_EQ(r.refusal->column, Column::DT_FRACTION);
    EXPECT_EQ(r.refusal->reason, c.reason);
  }
  // No time step at all: LT = 0 gives DTMAX = 0, and the row is refused
  // for its length, whatever the fraction.
  const CheckedRow flat = Check(With(With(row, Column::DT_FRACTION, "0.5"), Column::LT, "0"));
  ASSERT_TRUE(flat.refusal);
  EXPECT_EQ(flat.refusal->column, Column::LT);
  EXPECT_EQ(flat.refusal->reason, "LT 0 is not above zero: DTMAX is 0 and no time step can be accepted");
}

// An unreadable cell and a refused answer in one row: the one the dialogue
// meets first. A negative LT is refused where the dialogue gets stuck, at
// the time step, but named for itself; the three stations are one answer
// line, read whole before any is checked.
TEST(RowCheck, AnUnreadableCellAgainstARefusedAnswer) {
  const struct {
    std::map<Column, std::string> faults;
    Column column;
    std::string reason;
  } cases[] = {
      {{{Column::NDIV, "0"}, {Column::TMAX, "x"}}, Column::NDIV, "NDIV 0 is not from 1 to 100"},
      {{{Column::DT, "9"}, {Column::NDIV, "x"}}, Column::NDIV, "\"x\" is not an integer"},
      {{{Column::LT, "-1"}, {Column::TPEAK, "x"}}, Column::TPEAK, "\"x\" is not a real number"},
      {{{Column::LT, "-1"}, {Column::DT, "x"}}, Column::DT, "\"x\" is not a real number"},
      {{{Column::LT, "-1"}, {Column::TMAX, "x"}},
       Column::LT,
       // DX = -0.01, a thousandth of the worked DX: DTMAX a thousandth of 1.7249789.
       "LT -1 is not above zero: DTMAX is -0.0017249789 and no time step can be accepted"},
      {{{Column::NSTAT1, "0"}, {Column::NSTAT3, "x"}}, Column::NSTAT3, "\"x\" is not an integer"},
      {{{Column::NSTAT1, "0"}, {Column::NFREQ, "x"}},
       Column::NSTAT1,
       "station 0 is not a node from 1 to 101"},
  };
  for (const auto& c : cases) {
    auto texts = WorkedRow();
    for (const auto& [column, text] : c.faults) texts[column] = text;
    const CheckedRow row = Check(texts);
    ASSERT_TRUE(row.refusal) << c.reason;
    EXPECT_EQ(NameOf(row.refusal->column), NameOf(c.column)) << c.reason;
    EXPECT_EQ(row.refusal->reason, c.reason);
  }
}

}  // namespace
}  // namespace floodwave::study
