// The items layouts are made of, as plain types: what a record holds,
// without the means to write it (layout.h). Programs that only read the
// records the program writes take their columns from here.
#pragma once

#include <cstddef>
#include <string_view>

namespace floodwave::textio {

template <std::size_t N>
struct FixedString {
  char text[N];
  constexpr FixedString(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <FixedString S>
struct Lit {
  static constexpr std::string_view kText = S.view();
};
template <int N>
struct X {
  static constexpr int kColumns = N;
};
template <int W, int D>
struct F {
  static constexpr int kWidth = W;
  static constexpr int kDecimals = D;
};
template <int W>
struct I {
  static constexpr int kWidth = W;
};
struct A {};
struct Slash {};
struct Dollar {};
template <int N, class... Items>
struct Group {};

template <class... Items>
struct Layout {};

}  // namespace floodwave::textio
