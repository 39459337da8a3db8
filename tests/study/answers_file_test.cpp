// The values of an answers file as plain decimals that the program's own
// reader of an answer line takes back to the very same float.
#include "study/answers_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "text/answers/free_format_parser.h"

namespace floodwave::study {
namespace {

float ReadBack(const std::string& text) {
  float value = -1;
  text::SingleLine line(text);
  const std::array<text::FreeItem, 1> items{&value};
  EXPECT_EQ(text::ParseFree(line, items), 0) << text;
  return value;
}

TEST(AnswersFile, ValuesAsPlainDecimals) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {5e-4f, "0.0005"},  // a bed slope
      {2e5f, "200000"},   // a long TMAX
      {0.03f, "0.03"},      {-0.035f, "-0.035"},       {1.0f / 3.0f, "0.33333334"}, {0.0f, "0"},
      {1e-7f, "0.0000001"}, {16777216.0f, "16777216"}, {1e-30f, "1e-30"},  // a plain decimal would run long
      {3e38f, "3e+38"},
  };
  for (const auto& c : cases) {
    const std::string text = PlainDecimal(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBack(text)), std::bit_cast<std::uint32_t>(c.value)) << text;
  }
}

}  // namespace
}  // namespace floodwave::study
