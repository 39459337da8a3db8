// Where the run data go on the results header page: for each of the 24
// values its edit item (F<w, d> or I<w>), its line and columns, and the
// template characters it covers. Data only, checked against the template
// when the program is built. The page is filled from these fields, and a
// program reading a results file finds every value, with its name and
// decimals (kFields), where the page put it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "report_tables/header_template.h"
#include "text/records/layout.h"

namespace floodwave {

namespace header_fields {

using text::F;
using text::I;

// Where one value goes on the page, and the template characters it covers
// (blanks unless named: three fields overwrite the end of their own label).
struct Place {
  int line;
  int from;
  int to;
  std::string_view covers;
};

template <class Item>
struct HeaderField {
  Item item;
  Place place;
};

consteval void RequireField(bool condition) {
  if (!condition) throw "header field disagrees with the template";
}

// A field whose columns are exactly as wide as its edit item and which
// covers exactly the template characters it is said to cover.
template <class Item>
consteval HeaderField<Item> At(int line, int from, int to, std::string_view covers = "") {
  RequireField(line >= 1 && line <= kHeaderLineCount);
  RequireField(from >= 1 && to <= kHeaderLineLength);
  RequireField(to - from + 1 == Item::kWidth);
  const HeaderLine& text = kHeaderTemplate[static_cast<std::size_t>(line - 1)];
  for (int c = from; c <= to; ++c) {
    const auto i = static_cast<std::size_t>(c - from);
    const char expected = i < covers.size() ? covers[i] : ' ';
    RequireField(text[static_cast<std::size_t>(c - 1)] == expected);
  }
  return {Item{}, {line, from, to, covers}};
}

// clang-format off
//                                          line from  to
inline constexpr auto kB      = At<F<7, 3>>   ( 7,  45,  51);
inline constexpr auto kn      = At<F<6, 4>>   ( 7, 109, 114);
inline constexpr auto km      = At<F<7, 3>>   ( 8,  45,  51);
inline constexpr auto khn     = At<F<6, 3>>   ( 8, 109, 114);
inline constexpr auto kJf     = At<F<8, 5>>   ( 9,  45,  52, "-) =");
inline constexpr auto kLT     = At<F<8, 3>>   ( 9, 109, 116);
inline constexpr auto kQo     = At<F<8, 3>>   (11,  47,  54, ") = .XXX");
inline constexpr auto kUo     = At<F<8, 3>>   (11, 101, 108);
inline constexpr auto kCo     = At<F<8, 3>>   (12,  78,  85);
inline constexpr auto kTPEAK  = At<F<9, 2>>   (14,  85,  93);
inline constexpr auto kQMAX   = At<F<8, 3>>   (15,  85,  92);
inline constexpr auto kTDECAY = At<F<9, 2>>   (16,  85,  93);
inline constexpr auto kSteps  = At<I<3>>      (18,  29,  31);
inline constexpr auto kDX     = At<F<8, 3>>   (18,  73,  80);
inline constexpr auto kNN     = At<I<3>>      (18, 120, 122);
inline constexpr auto kDT     = At<F<7, 3>>   (19,  29,  35);
inline constexpr auto kTMAX   = At<F<11, 3>>  (19,  73,  83, "s) =");
inline constexpr auto kNFREQ  = At<I<5>>      (19, 120, 124);
inline constexpr auto kNode1  = At<I<3>>      (22,  31,  33);
inline constexpr auto kX1     = At<F<8, 3>>   (22,  43,  50);
inline constexpr auto kNode2  = At<I<3>>      (22,  68,  70);
inline constexpr auto kX2     = At<F<8, 3>>   (22,  80,  87);
inline constexpr auto kNode3  = At<I<3>>      (22, 105, 107);
inline constexpr auto kX3     = At<F<8, 3>>   (22, 117, 124);
// clang-format on

// A field as a reader needs it: its name on the page, its place, and its
// decimals (-1 for an integer field).
struct NamedField {
  std::string_view name;
  Place place;
  int decimals;
};

template <int W, int D>
consteval NamedField Named(std::string_view name, const HeaderField<F<W, D>>& field) {
  return {name, field.place, D};
}
template <int W>
consteval NamedField Named(std::string_view name, const HeaderField<I<W>>& field) {
  return {name, field.place, -1};
}

// The 24 fields in the order the page is filled.
enum Field : int {
  kFieldB,
  kFieldn,
  kFieldm,
  kFieldhn,
  kFieldJf,
  kFieldLT,
  kFieldQo,
  kFieldUo,
  kFieldCo,
  kFieldTPEAK,
  kFieldQMAX,
  kFieldTDECAY,
  kFieldSteps,
  kFieldDX,
  kFieldNN,
  kFieldDT,
  kFieldTMAX,
  kFieldNFREQ,
  kFieldNode1,
  kFieldX1,
  kFieldNode2,
  kFieldX2,
  kFieldNode3,
  kFieldX3,
  kFieldCount
};

// clang-format off
inline constexpr std::array<NamedField, kFieldCount> kFields = {
    Named("B", kB), Named("n", kn), Named("m", km), Named("hn", khn), Named("Jf", kJf),
    Named("LT", kLT), Named("Q0", kQo), Named("U0", kUo), Named("C0", kCo),
    Named("t'", kTPEAK), Named("QMAX", kQMAX), Named("t''", kTDECAY),
    Named("NDIV", kSteps), Named("DX", kDX), Named("NN", kNN), Named("DT", kDT),
    Named("TMAX", kTMAX), Named("NFREQ", kNFREQ),
    Named("NODE NO 1", kNode1), Named("X 1", kX1), Named("NODE NO 2", kNode2),
    Named("X 2", kX2), Named("NODE NO 3", kNode3), Named("X 3", kX3)};
// clang-format on

// The places alone, in the same order.
inline constexpr std::array<Place, kFieldCount> kPlaces = [] {
  std::array<Place, kFieldCount> places{};
  for (std::size_t k = 0; k < places.size(); ++k) places[k] = kFields[k].place;
  return places;
}();

consteval bool NoFieldsOverlap() {
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    for (std::size_t j = i + 1; j < kPlaces.size(); ++j) {
      const Place& a = kPlaces[i];
      const Place& b = kPlaces[j];
      if (a.line == b.line && a.from <= b.to && b.from <= a.to) return false;
    }
  }
  return true;
}
static_assert(NoFieldsOverlap());

}  // namespace header_fields

}  // namespace floodwave
