// The shapes of the tables of the single-precision power, their sizes, and
// the rule behind every entry. The entries themselves are in power_tables.h,
// written by tools/gen_power_tables.cpp from the rules stated here: each is
// the double nearest to the exact value named (ties never occur), and a
// value carried as hi + lo has hi the double nearest to it and lo the double
// nearest to the rest. To change a size or a degree, change it here and
// regenerate; the error bounds in power_fast.h and power_slow.cpp are worked
// out for the values below and must be worked out again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace floodwave::power_detail {

// A value carried as the unevaluated sum hi + lo, |lo| <= ulp(hi) / 2.
struct DoubleDouble {
  double hi;
  double lo;
};

// ---- logarithm reduction ---------------------------------------------------
// A positive float x is written x = 2^k * z with z in [kLogOffset, 2 * kLogOffset)
// as floats, that is 0.7012 <= z < 1.4023, so that log2 x has no cancellation
// when x is near 1. The 7 bits after the exponent of (bits(x) - kLogOffset)
// pick a subinterval i of z; its entry holds
//   invc: about 1/z on the subinterval, a multiple of 2^-28 (at most 29
//         significant bits), so that z * invc is exact in double and
//         r = z * invc - 1 is exact too (Sterbenz);
//   log2c: -log2(invc) as hi + lo.
// The subinterval containing 1 (i = 76, z in [1 - 2^-9, 1 + 2^-8)) has
// invc = 1 and log2c = 0, so that log2 z is computed with a small relative
// error there. Over every subinterval |r| < 2^-8.
//
// Rule: with zf and zl the least and the greatest float of subinterval i,
//   invc = round(2^28 / m) / 2^28, m = (zf + zl) / 2,
// the reciprocal of the midpoint rounded to the nearest multiple of 2^-28
// (2^28 / m = 2^53 / (2^24 zf + 2^24 zl), a ratio of integers, is never
// halfway); except invc = 1 on the subinterval containing 1.
inline constexpr int kLogTableBits = 7;
inline constexpr std::size_t kLogTableSize = std::size_t{1} << kLogTableBits;
inline constexpr std::uint32_t kLogOffset = 0x3f338000;
inline constexpr double kLogReducedMax = 0x1p-8;
inline constexpr int kLogInvcFractionBits = 28;  // invc is a multiple of 2^-28

struct LogEntry {
  double invc;
  double log2c_hi;
  double log2c_lo;
};

// ---- exponential reduction -------------------------------------------------
// 2^t = 2^(j / 64) * 2^f with j the integer nearest to 64 t and |f| <= 1/128.
// Rule: entry j % 64 holds 2^((j % 64) / 64) as hi + lo.
inline constexpr int kExpTableBits = 6;
inline constexpr std::size_t kExpTableSize = std::size_t{1} << kExpTableBits;

// ---- fast-path polynomials ---------------------------------------------------
// Rule: the Taylor coefficients, each the nearest double,
//   log2(1 + r) ~ sum of kLog2Poly[k-1] r^k, k = 1..7:  (-1)^(k+1) / (k ln 2);
//   2^f ~ 1 + sum of kExp2Poly[k-1] f^k, k = 1..5:     (ln 2)^k / k!.
inline constexpr std::size_t kLog2PolyDegree = 7;
inline constexpr std::size_t kExp2PolyDegree = 5;

// ---- the exponents 2/3 and 4/3 --------------------------------------------------
// The computation raises hydraulic radii only to the floats nearest 2/3 and
// 4/3. For such a fixed y, with x = 2^k z and z = (1/invc)(1 + r) as above,
//   x^y = 2^(k y) (1/invc)^y (1 + r)^y,
// which needs neither a logarithm nor an exponential: per exponent, a table
// of 2^(k y) for k = -150..128 (entry k + 150), a table of (1/invc)^y per
// subinterval, and the binomial coefficients C(y, j), j = 1..5, of
// (1 + r)^y.
//
// Rule, y being the float itself (not 2/3 or 4/3), each the nearest double:
//   two_ky[k + 150] = 2^(k y), k = -150..128 (k y is exact in double; every
//                     positive float has k >= -149);
//   c_y[i] = (1 / invc)^y with invc of kLogTable[i] (so c_y is 1 where invc is);
//   binomial[j-1] = C(y, j) = y (y - 1) ... (y - j + 1) / j!, j = 1..5.
inline constexpr std::uint32_t kTwoThirdsBits = 0x3F2AAAABu;
inline constexpr std::uint32_t kFourThirdsBits = 0x3FAAAAABu;
inline constexpr std::int32_t kFixedMinK = -150;
inline constexpr std::int32_t kFixedMaxK = 128;
inline constexpr std::size_t kBinomialDegree = 5;

struct FixedExponentTables {
  std::array<double, kFixedMaxK - kFixedMinK + 1> two_ky;
  std::array<double, kLogTableSize> c_y;
  std::array<double, kBinomialDegree> binomial;
};

// ---- slow-path constants -----------------------------------------------------
// Rule, each as hi + lo: kInvLn2 = 1 / ln 2, kLn2 = ln 2;
//   ln(1 + r) = sum of kLnSeries[k-1] r^k, k = 1..13:  (-1)^(k+1) / k;
//   e^g = sum of kExpSeries[k] g^k, k = 0..10:         1 / k!.
inline constexpr std::size_t kLnSeriesDegree = 13;
inline constexpr std::size_t kExpSeriesDegree = 10;

}  // namespace floodwave::power_detail
