#include "companion/field_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace floodwave::companion {
namespace {

using Kind = FieldValue::Kind;

struct Case {
  std::string field;
  int decimals;
  std::optional<Kind> kind;  // nothing: refused
  std::int64_t scaled = 0;
};

TEST(ParseField, WhatTheEditingWrites) {
  const std::vector<Case> cases = {
      {"    40.907", 3, Kind::kNumber, 40907},
      {"     0.000", 3, Kind::kNumber, 0},
      {"  -999.999", 3, Kind::kNumber, -999999},
      {"   7200.00", 2, Kind::kNumber, 720000},
      {"0.0300", 4, Kind::kNumber, 300},   // F6.4 with no room for a blank
      {"-.0300", 4, Kind::kNumber, -300},  // a negative value drops the zero
      {" 0.00050", 5, Kind::kNumber, 50},
      {"  101", -1, Kind::kNumber, 101},
      {"   -5", -1, Kind::kNumber, -5},
      {"**********", 3, Kind::kStars},
      {"*****", -1, Kind::kStars},
      {"       NaN", 3, Kind::kNotFinite},
      {"  Infinity", 3, Kind::kNotFinite},
      {" -Infinity", 3, Kind::kNotFinite},
      {"      -Inf", 3, Kind::kNotFinite},
      // Not what the editing writes.
      {"          ", 3, std::nullopt},
      {"    40.90 ", 3, std::nullopt},  // not right-justified
      {"   40.9070", 3, std::nullopt},  // four decimals in an F10.3 field
      {"     40.91", 3, std::nullopt},
      {"    4 .907", 3, std::nullopt},
      {"    40,907", 3, std::nullopt},
      {"  40.907e0", 3, std::nullopt},
      {"     +1.000", 3, std::nullopt},
      {"        -.", 3, std::nullopt},
      {"     12.5", -1, std::nullopt},   // a point in an integer field
      {"    *12.000", 3, std::nullopt},  // asterisks fill the whole field or nothing
      {"       nan", 3, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<FieldValue> v = ParseField(c.field, c.decimals);
    ASSERT_EQ(v.has_value(), c.kind.has_value()) << '"' << c.field << '"';
    if (!v) continue;
    EXPECT_EQ(v->kind, *c.kind) << c.field;
    if (v->kind == Kind::kNumber) {
      EXPECT_EQ(v->scaled, c.scaled) << c.field;
      EXPECT_TRUE(v->known());
    } else {
      EXPECT_FALSE(v->known());
    }
  }
}

TEST(ParseField, KeepsThePrintedTextAndItsValue) {
  const std::optional<FieldValue> v = ParseField("   258.780", 3);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text, "258.780");
  EXPECT_DOUBLE_EQ(v->value(), 258.78);
}

}  // namespace
}  // namespace floodwave::companion
