// The layout of a station row, and the columns of its ten fields worked
// out from it, so that whatever reads the rows back takes the same columns
// the report writes.
#pragma once

#include <array>
#include <cstddef>

#include "textio/layout_items.h"

namespace floodwave {

// 3X,F10.2,3(5X,F10.3,1X,F10.3,1X,F10.3): T, then Q, H, U of each station.
// One record of 124 characters; the decimal points fall in columns 11, 25,
// 36, 47, 62, 73, 84, 99, 110 and 121, under the headings of the page.
inline constexpr textio::Layout<
    textio::X<3>, textio::F<10, 2>,
    textio::Group<3, textio::X<5>, textio::F<10, 3>, textio::X<1>, textio::F<10, 3>,
                  textio::X<1>, textio::F<10, 3>>>
    kStationRow{};

// One numeric field of a row: its columns (from 1) and its decimals.
struct RowField {
  int from;
  int to;
  int decimals;
};

inline constexpr int kRowFieldCount = 10;
// Characters of a row before its CR LF.
inline constexpr int kRowLength = 124;

namespace row_layout_detail {

struct Walk {
  std::array<RowField, kRowFieldCount> fields{};
  int count = 0;
  int column = 1;  // next column to fill
};

template <class Item>
struct Place;
template <int N>
struct Place<textio::X<N>> {
  static constexpr void Into(Walk& w) { w.column += N; }
};
template <int W, int D>
struct Place<textio::F<W, D>> {
  static constexpr void Into(Walk& w) {
    if (w.count < kRowFieldCount) w.fields[static_cast<std::size_t>(w.count)] = {w.column, w.column + W - 1, D};
    ++w.count;
    w.column += W;
  }
};
template <int N, class... Items>
struct Place<textio::Group<N, Items...>> {
  static constexpr void Into(Walk& w) {
    for (int k = 0; k < N; ++k) (Place<Items>::Into(w), ...);
  }
};

template <class... Items>
consteval Walk Columns(textio::Layout<Items...>) {
  Walk w;
  (Place<Items>::Into(w), ...);
  return w;
}

inline constexpr Walk kWalk = Columns(kStationRow);
static_assert(kWalk.count == kRowFieldCount, "a row holds the time and three stations");
static_assert(kWalk.column - 1 == kRowLength, "a row is 124 characters");

}  // namespace row_layout_detail

// T, then Q, H, U of stations 1, 2 and 3.
inline constexpr std::array<RowField, kRowFieldCount> kRowFields = row_layout_detail::kWalk.fields;

}  // namespace floodwave
