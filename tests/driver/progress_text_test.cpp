// The text of the progress line: the percentage never rounds up to 100
// before the end nor goes outside 0..100, a TMAX that gives no percentage
// leaves it out, and the elapsed time reads as a person expects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "driver/progress_line.h"

namespace floodwave {
namespace {

struct TextCase {
  float T;
  float TMAX;
  long long rows;
  double elapsed;
  std::string text;
};

TEST(ProgressText, Table) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const TextCase cases[] = {
      {1800, 7200, 8, 1.04, "T = 1800.00 s of 7200.00 s  25%  8 rows  1.0 s"},
      // 99.99% is shown as 99%, not 100%.
      {7199.5f, 7200, 30, 2.5, "T = 7199.50 s of 7200.00 s  99%  30 rows  2.5 s"},
      {7200, 7200, 31, 59.94, "T = 7200.00 s of 7200.00 s  100%  31 rows  59.9 s"},
      {0, 7200, 1, 60, "T = 0.00 s of 7200.00 s  0%  1 rows  1:00"},
      {10, 7200, 1, 3599.9, "T = 10.00 s of 7200.00 s  0%  1 rows  59:59"},
      {10, 7200, 1, 3600 * 25 + 61.5, "T = 10.00 s of 7200.00 s  0%  1 rows  25:01:01"},
      {10, nan, 1, 2, "T = 10.00 s of nan s  1 rows  2.0 s"},
      {10, inf, 1, 2, "T = 10.00 s of inf s  1 rows  2.0 s"},
      {10, 0, 1, 2, "T = 10.00 s of 0.00 s  1 rows  2.0 s"},
      {-5, 7200, 0, -1, "T = -5.00 s of 7200.00 s  0%  0 rows  0.0 s"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(ProgressText(c.T, c.TMAX, c.rows, c.elapsed), c.text);
  }
}

TEST(ProgressText, TheLargestTimesStillGiveALine) {
  const float most = std::numeric_limits<float>::max();
  const std::string text = ProgressText(most, most, 1LL << 40, 1e300);
  EXPECT_EQ(text.rfind("T = 340282346638528859811704183484516925440.00 s of ", 0), 0u) << text;
  EXPECT_NE(text.find("  100%  1099511627776 rows  "), std::string::npos) << text;
}

}  // namespace
}  // namespace floodwave
