// The columns of a station row as a reader of the results file cuts them:
// each holds exactly the edited value written there.
#include "report_tables/row_layout.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "text/records/fixed_edit.h"

namespace floodwave {
namespace {

TEST(RowLayout, ColumnsCutTheValuesBackOut) {
  const std::array<float, 10> v{7200.0f, 40.907f, 2.5f,    1.091f,  -1.5f,
                                0.0f,    1e9f,    12.345f, -0.004f, 99999.9f};
  const std::string row =
      text::FormatLayout(kStationRow, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
  ASSERT_EQ(row.size(), static_cast<std::size_t>(kStationRowLength) + 2);
  int previous_to = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const text::FieldColumns& field = kStationRowColumns[k];
    const int width = field.to - field.from + 1;
    std::string edited(static_cast<std::size_t>(width), ' ');
    text::EditFixed(edited.data(), width, field.decimals, v[k]);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(field.from - 1), static_cast<std::size_t>(width)), edited)
        << "field " << k;
    // Fields in order, blanks between them.
    EXPECT_GT(field.from, previous_to + 1) << "field " << k;
    previous_to = field.to;
  }
  EXPECT_EQ(kStationRowColumns[0].from, 4);
  EXPECT_EQ(kStationRowColumns[0].decimals, 2);
  EXPECT_EQ(kStationRowColumns[9].decimals, 3);
}

}  // namespace
}  // namespace floodwave
