// A number as the results file prints it in a fixed field: the digits
// exactly as shown, kept as a scaled integer so that peaks, differences
// and copies never go through a second rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace floodwave::companion {

struct FieldValue {
  enum class Kind {
    kNumber,     // digits
    kStars,      // the value did not fit its field
    kNotFinite,  // NaN, Infinity or -Infinity
  };
  Kind kind = Kind::kStars;
  std::int64_t scaled = 0;  // the value times 10^decimals
  int decimals = 0;
  std::string_view text;  // the field without its leading blanks

  bool known() const { return kind == Kind::kNumber; }
  double value() const;
};

// Reads one field of `decimals` decimals (-1 for an integer field) as the
// editing of the program writes it: right-justified, an optional minus,
// the digits (none before the point for a value below 1 in a narrow
// field), the point and exactly `decimals` digits; or asterisks over the
// whole field; or NaN, Infinity, -Infinity, Inf, -Inf. Anything else,
// including a blank field, is nothing.
std::optional<FieldValue> ParseField(std::string_view field, int decimals);

}  // namespace floodwave::companion
