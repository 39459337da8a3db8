// expect: (compiles)
#include <array>
#include <cstdint>
#include <string_view>

#include "text/records/layout.h"

using namespace floodwave::text;

void Use(float value, std::int32_t count, std::string_view text, std::array<char, 8>& field) {
  (void)FormatLayout(Layout<Lit<" A = ">, F<8, 3>, X<1>, I<3>, Slash, A, Dollar>{}, value, count, text);
  (void)FormatLayout(Layout<Group<3, F<10, 3>, X<1>>>{}, value, value, value);
  WriteIntoText(field, F<8, 5>{}, value);
  WriteIntoText(field, I<8>{}, count);
}

// The columns of a one-record layout, known when the program is built.
constexpr auto kColumns = LayoutFieldColumns(Layout<X<3>, F<10, 2>, Lit<"N=">, I<4>>{});
static_assert(kColumns[0].from == 4 && kColumns[0].to == 13 && kColumns[0].decimals == 2);
static_assert(kColumns[1].from == 16 && kColumns[1].to == 19 && kColumns[1].decimals == -1);
