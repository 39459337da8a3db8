// The layout of a station row of the results file, and the columns of its
// ten fields. Data only, checked when the program is built, so that a
// program reading a results file can cut a row where the program wrote it.
#pragma once

#include <array>
#include <cstddef>

#include "text/records/layout.h"

namespace floodwave {

// 3X,F10.2,3(5X,F10.3,1X,F10.3,1X,F10.3): T, then Q, H, U of each station.
// One record of 124 characters; the decimal points fall in columns 11, 25,
// 36, 47, 62, 73, 84, 99, 110 and 121, under the headings of the page.
inline constexpr text::Layout<
    text::X<3>, text::F<10, 2>,
    text::Group<3, text::X<5>, text::F<10, 3>, text::X<1>, text::F<10, 3>, text::X<1>, text::F<10, 3>>>
    kStationRow{};

// The columns of T, Q1, H1, U1, Q2, H2, U2, Q3, H3, U3, in that order.
inline constexpr std::array<text::FieldColumns, 10> kStationRowColumns =
    text::LayoutFieldColumns(kStationRow);

inline constexpr int kStationRowLength = 124;

namespace row_layout_detail {

consteval bool PointsFallUnderTheHeadings() {
  constexpr int points[] = {11, 25, 36, 47, 62, 73, 84, 99, 110, 121};
  for (std::size_t k = 0; k < kStationRowColumns.size(); ++k) {
    const text::FieldColumns& field = kStationRowColumns[k];
    if (field.to - field.decimals != points[k]) return false;
  }
  return kStationRowColumns.back().to == kStationRowLength;
}
static_assert(PointsFallUnderTheHeadings());

}  // namespace row_layout_detail

}  // namespace floodwave
