/*
 * One printed field is parsed into a FieldValue without floating point. The digits accumulate into
 * an int64, and value() divides by the power of ten only when asked.
 */
#include "companion/field_value.h"

#include <cstddef>

namespace floodwave::companion {
namespace {

// 10^0 to 10^9: the decimals a field can have.
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// More digits than this cannot come from a field of at most 40 columns
// that still fits an int64 scaled value; longer runs are refused.
constexpr int kMaxDigits = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double FieldValue::value() const { return static_cast<double>(scaled) / kPow10[decimals]; }

std::optional<FieldValue> ParseField(std::string_view field, int decimals) {
  // A decimals value above 9 would index past kPow10 in value().
  if (field.empty() || decimals > 9) return std::nullopt;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  const std::string_view text = field.substr(i);
  if (text.empty()) return std::nullopt;

  FieldValue v;
  v.text = text;
  v.decimals = decimals < 0 ? 0 : decimals;
  // Stars count only when there is no leading blank, that is, when they fill the whole width.
  if (i == 0 && text.find_first_not_of('*') == std::string_view::npos) {
    v.kind = FieldValue::Kind::kStars;
    return v;
  }
  if (text == "NaN" || text == "Infinity" || text == "-Infinity" || text == "Inf" || text == "-Inf") {
    v.kind = FieldValue::Kind::kNotFinite;
    return v;
  }

  std::size_t k = 0;
  const bool negative = text[0] == '-';
  if (negative) ++k;
  std::int64_t scaled = 0;
  int digits = 0;
  // Example: "  -1.25" with 2 decimals gives text "-1.25". The integer digits give 1, the fraction
  // makes it 125, scaled is -125, and value() returns -1.25.
  for (; k < text.size() && IsDigit(text[k]); ++k) {
    if (++digits > kMaxDigits) return std::nullopt;
    scaled = scaled * 10 + (text[k] - '0');
  }
  if (decimals < 0) {
    // A lone "-" has no digits and is refused.
    if (digits == 0 || k != text.size()) return std::nullopt;
  } else {
    if (k >= text.size() || text[k] != '.') return std::nullopt;
    ++k;
    if (text.size() - k != static_cast<std::size_t>(decimals)) return std::nullopt;
    for (; k < text.size(); ++k) {
      if (!IsDigit(text[k]) || ++digits > kMaxDigits) return std::nullopt;
      scaled = scaled * 10 + (text[k] - '0');
    }
    // A bare "." with zero decimals has no digit on either side and is refused. "-.50" with 2
    // decimals is accepted as -50.
    if (digits == 0) return std::nullopt;
  }
  v.kind = FieldValue::Kind::kNumber;
  v.scaled = negative ? -scaled : scaled;
  return v;
}

}  // namespace floodwave::companion
