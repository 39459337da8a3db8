// gen_power_tables: writes src/power/power_tables.h, the tables of the
// single-precision power, from the sizes and constants of
// src/power/power_table_types.h and the rules stated there.
//
// usage: gen_power_tables [--force] [OUTPUT]
// Without OUTPUT the header goes to standard output; an existing OUTPUT is
// replaced only with --force. Exit status 0 when written, 1 when it cannot
// be, 2 for bad usage.
//
// Every value is computed with MPFR at 400 bits, within a few units of 2^-400
// of the exact value (relative). A rounding to double is accepted only when
// the whole interval of a relative 2^-380 around that value rounds the same
// way, so each entry is the double nearest to the exact value, not merely to
// its approximation; values MPFR reports exact are rounded as they are.

#include <mpfr.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "power/power_table_types.h"

namespace {

using floodwave::power_detail::DoubleDouble;
namespace pd = floodwave::power_detail;

constexpr mpfr_prec_t kPrec = 400;
constexpr mpfr_exp_t kMarginBits = 380;

// ---- high-precision values -------------------------------------------------

class Real {
 public:
  explicit Real(mpfr_prec_t prec = kPrec) { mpfr_init2(v_, prec); }
  ~Real() { mpfr_clear(v_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "gen_power_tables: %s\n", what);
  std::exit(1);
}

// The double nearest to v, knowing that the exact value lies within
// 2^margin_exp of v (margin_exp is ignored when exact).
double NearestDouble(mpfr_ptr v, bool exact, mpfr_exp_t margin_exp) {
  if (mpfr_zero_p(v)) return 0.0;  // +0, whatever the sign of the zero
  const double d = mpfr_get_d(v, MPFR_RNDN);
  if (exact) return d;
  Real below(2 * kPrec);
  Real above(2 * kPrec);
  mpfr_set(below.get(), v, MPFR_RNDN);  // exact: more bits than v
  mpfr_set(above.get(), v, MPFR_RNDN);
  Real margin(2);
  mpfr_set_ui_2exp(margin.get(), 1, margin_exp, MPFR_RNDN);
  mpfr_sub(below.get(), below.get(), margin.get(), MPFR_RNDN);
  mpfr_add(above.get(), above.get(), margin.get(), MPFR_RNDN);
  if (mpfr_get_d(below.get(), MPFR_RNDN) != d || mpfr_get_d(above.get(), MPFR_RNDN) != d) {
    Fail("a value lies too close to a rounding boundary to round safely");
  }
  return d;
}

// hi + lo nearest to the exact value that compute() approximates.
DoubleDouble NearestDoubleDouble(const std::function<void(mpfr_ptr)>& compute) {
  Real v;
  mpfr_clear_inexflag();
  compute(v.get());
  const bool exact = !mpfr_inexflag_p();
  if (mpfr_zero_p(v.get())) return {0.0, 0.0};
  const mpfr_exp_t margin_exp = mpfr_get_exp(v.get()) - kMarginBits;
  const double hi = NearestDouble(v.get(), exact, margin_exp);
  Real rest(2 * kPrec);
  mpfr_sub_d(rest.get(), v.get(), hi, MPFR_RNDN);  // exact
  const double lo = NearestDouble(rest.get(), exact, margin_exp);
  return {hi, lo};
}

double Nearest(const std::function<void(mpfr_ptr)>& compute) { return NearestDoubleDouble(compute).hi; }

// ---- the rules ---------------------------------------------------------------

// The least float of subinterval i of the logarithm reduction, as bits.
std::uint32_t SubintervalStart(std::uint32_t i) { return pd::kLogOffset + (i << (23 - pd::kLogTableBits)); }

float FloatOfBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// invc = round(2^28 / m) / 2^28 with m the midpoint of the least and the
// greatest float zf, zl of the subinterval; 1 on the subinterval of 1.
// Every z of the reduction is a multiple of 2^-24, so with integers
// Zf = 2^24 zf and Zl = 2^24 zl, 2^28 / m = 2^53 / (Zf + Zl), rounded here
// exactly in integers; it is never a tie (Zf + Zl is not a power of two).
double Invc(std::uint32_t i) {
  const std::uint32_t first = SubintervalStart(i);
  const std::uint32_t last = SubintervalStart(i + 1) - 1;
  constexpr std::uint32_t kOneBits = 0x3f800000u;
  if (first <= kOneBits && kOneBits <= last) return 1.0;
  const double zf = static_cast<double>(FloatOfBits(first));
  const double zl = static_cast<double>(FloatOfBits(last));
  const auto sum = static_cast<std::uint64_t>((zf + zl) * 0x1p24);  // exact
  // round(2^53 / sum) = floor((2^54 + sum) / (2 sum)), 2^53 being 2^28 * 2^25
  static_assert(pd::kLogInvcFractionBits + 26 < 64);
  const std::uint64_t twice = std::uint64_t{1} << (pd::kLogInvcFractionBits + 26);
  if (twice % sum == 0 && (twice / sum) % 2 == 1) Fail("invc: a tie");
  const std::uint64_t n = (twice + sum) / (2 * sum);
  return static_cast<double>(n) * std::ldexp(1.0, -pd::kLogInvcFractionBits);
}

using Invcs = std::array<double, pd::kLogTableSize>;

// -log2(invc) as hi + lo.
DoubleDouble Log2c(double invc) {
  return NearestDoubleDouble([&](mpfr_ptr v) {
    mpfr_set_d(v, invc, MPFR_RNDN);
    mpfr_log2(v, v, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
  });
}

// 2^(j / 64) as hi + lo.
DoubleDouble Exp2Entry(std::size_t j) {
  return NearestDoubleDouble([&](mpfr_ptr v) {
    mpfr_set_ui(v, j, MPFR_RNDN);
    mpfr_div_2ui(v, v, pd::kExpTableBits, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
  });
}

// (-1)^(k+1) / k, divided by ln 2 when over_ln2.
DoubleDouble LnCoefficient(std::size_t k, bool over_ln2) {
  return NearestDoubleDouble([&](mpfr_ptr v) {
    mpfr_set_si(v, k % 2 == 1 ? 1 : -1, MPFR_RNDN);
    mpfr_div_ui(v, v, k, MPFR_RNDN);
    if (over_ln2) {
      Real ln2;
      mpfr_const_log2(ln2.get(), MPFR_RNDN);
      mpfr_div(v, v, ln2.get(), MPFR_RNDN);
    }
  });
}

// (ln 2)^k / k!, or 1 / k! when with_ln2 is false.
DoubleDouble ExpCoefficient(std::size_t k, bool with_ln2) {
  return NearestDoubleDouble([&](mpfr_ptr v) {
    Real ln2;
    if (with_ln2) mpfr_const_log2(ln2.get(), MPFR_RNDN);
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (std::size_t i = 1; i <= k; ++i) {
      if (with_ln2) mpfr_mul(v, v, ln2.get(), MPFR_RNDN);
      mpfr_div_ui(v, v, i, MPFR_RNDN);
    }
  });
}

// 2^(k y), k y exact.
double TwoKy(std::int32_t k, double y) {
  return Nearest([&](mpfr_ptr v) {
    mpfr_set_si(v, k, MPFR_RNDN);
    mpfr_mul_d(v, v, y, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
  });
}

// (1 / invc)^y, as invc^-y.
double InvcPower(double invc, double y) {
  return Nearest([&](mpfr_ptr v) {
    Real minus_y;
    mpfr_set_d(minus_y.get(), -y, MPFR_RNDN);
    mpfr_set_d(v, invc, MPFR_RNDN);
    mpfr_pow(v, v, minus_y.get(), MPFR_RNDN);
  });
}

// C(y, j) = C(y, j-1) (y - j + 1) / j.
double Binomial(std::size_t j, double y) {
  return Nearest([&](mpfr_ptr v) {
    Real factor;
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (std::size_t i = 1; i <= j; ++i) {
      mpfr_set_d(factor.get(), y, MPFR_RNDN);
      mpfr_sub_ui(factor.get(), factor.get(), i - 1, MPFR_RNDN);
      mpfr_mul(v, v, factor.get(), MPFR_RNDN);
      mpfr_div_ui(v, v, i, MPFR_RNDN);
    }
  });
}

// ---- writing -----------------------------------------------------------------

// A C++ hexadecimal literal that reads back as d exactly.
std::string Hex(double d) {
  if (d == 0.0) return "0x0.0p+0";
  char text[40];
  std::snprintf(text, sizeof text, "%.13a", d);
  return text;
}

std::string Pair(DoubleDouble v) { return "{" + Hex(v.hi) + ", " + Hex(v.lo) + "}"; }

void WriteLogTable(std::FILE* out, const Invcs& invc) {
  std::fprintf(out,
               "// ---- logarithm reduction "
               "---------------------------------------------------\n"
               "// {invc, -log2(invc) as hi + lo}: invc = round(2^%d / m) / 2^%d, m the\n"
               "// midpoint of the least and greatest float of the subinterval; 1 on the\n"
               "// subinterval of 1.\n"
               "inline constexpr std::array<LogEntry, kLogTableSize> kLogTable = {{\n",
               pd::kLogInvcFractionBits, pd::kLogInvcFractionBits);
  for (std::size_t i = 0; i < pd::kLogTableSize; ++i) {
    const DoubleDouble c = Log2c(invc[i]);
    std::fprintf(out, "    {%s, %s, %s},\n", Hex(invc[i]).c_str(), Hex(c.hi).c_str(), Hex(c.lo).c_str());
  }
  std::fprintf(out, "}};\n\n");
}

void WriteExpTable(std::FILE* out) {
  std::fprintf(out,
               "// ---- exponential reduction "
               "-------------------------------------------------\n"
               "// 2^(j / %zu) as hi + lo, j = 0..%zu.\n"
               "inline constexpr std::array<DoubleDouble, kExpTableSize> kExp2Table = {{\n",
               pd::kExpTableSize, pd::kExpTableSize - 1);
  for (std::size_t j = 0; j < pd::kExpTableSize; ++j) {
    std::fprintf(out, "    %s,\n", Pair(Exp2Entry(j)).c_str());
  }
  std::fprintf(out, "}};\n\n");
}

void WritePolynomials(std::FILE* out) {
  std::fprintf(out,
               "// ---- fast-path polynomials "
               "---------------------------------------------------\n"
               "// log2(1 + r) ~ sum of kLog2Poly[k-1] r^k, k = 1..%zu: (-1)^(k+1) / (k ln 2).\n"
               "inline constexpr std::array<double, kLog2PolyDegree> kLog2Poly = {\n",
               pd::kLog2PolyDegree);
  for (std::size_t k = 1; k <= pd::kLog2PolyDegree; ++k) {
    std::fprintf(out, "    %s,\n", Hex(LnCoefficient(k, true).hi).c_str());
  }
  std::fprintf(out,
               "};\n\n"
               "// 2^f ~ 1 + sum of kExp2Poly[k-1] f^k, k = 1..%zu: (ln 2)^k / k!.\n"
               "inline constexpr std::array<double, kExp2PolyDegree> kExp2Poly = {\n",
               pd::kExp2PolyDegree);
  for (std::size_t k = 1; k <= pd::kExp2PolyDegree; ++k) {
    std::fprintf(out, "    %s,\n", Hex(ExpCoefficient(k, true).hi).c_str());
  }
  std::fprintf(out, "};\n\n");
}

void WriteFixedExponent(std::FILE* out, const char* name, std::uint32_t ybits, const Invcs& invc) {
  const double y = static_cast<double>(FloatOfBits(ybits));
  std::fprintf(out, "inline constexpr FixedExponentTables %s = {\n    {{\n", name);
  for (std::int32_t k = pd::kFixedMinK; k <= pd::kFixedMaxK; ++k) {
    std::fprintf(out, "      %s,\n", Hex(TwoKy(k, y)).c_str());
  }
  std::fprintf(out, "    }},\n    {{\n");
  for (std::size_t i = 0; i < pd::kLogTableSize; ++i) {
    std::fprintf(out, "      %s,\n", Hex(InvcPower(invc[i], y)).c_str());
  }
  std::fprintf(out, "    }},\n    {{\n");
  for (std::size_t j = 1; j <= pd::kBinomialDegree; ++j) {
    std::fprintf(out, "      %s,\n", Hex(Binomial(j, y)).c_str());
  }
  std::fprintf(out, "    }}};\n");
}

void WriteFixedExponents(std::FILE* out, const Invcs& invc) {
  std::fprintf(out,
               "// ---- the exponents 2/3 and 4/3 "
               "--------------------------------------------------\n"
               "// For y the float nearest 2/3, then 4/3: 2^(k y), k = %" PRId32 "..%" PRId32
               "; (1/invc)^y per\n"
               "// subinterval; C(y, j), j = 1..%zu.\n",
               pd::kFixedMinK, pd::kFixedMaxK, pd::kBinomialDegree);
  WriteFixedExponent(out, "kTwoThirdsTables", pd::kTwoThirdsBits, invc);
  std::fprintf(out, "\n");
  WriteFixedExponent(out, "kFourThirdsTables", pd::kFourThirdsBits, invc);
  std::fprintf(out, "\n");
}

void WriteSlowPathConstants(std::FILE* out) {
  const DoubleDouble ln2 = NearestDoubleDouble([](mpfr_ptr v) { mpfr_const_log2(v, MPFR_RNDN); });
  const DoubleDouble inv_ln2 = NearestDoubleDouble([](mpfr_ptr v) {
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_ui_div(v, 1, v, MPFR_RNDN);
  });
  std::fprintf(out,
               "// ---- slow-path constants "
               "-----------------------------------------------------\n"
               "// 1 / ln 2 and ln 2 as hi + lo.\n"
               "inline constexpr DoubleDouble kInvLn2 = %s;\n"
               "inline constexpr DoubleDouble kLn2 = %s;\n\n",
               Pair(inv_ln2).c_str(), Pair(ln2).c_str());
  std::fprintf(out,
               "// ln(1 + r) = sum of kLnSeries[k-1] r^k, k = 1..%zu: (-1)^(k+1) / k.\n"
               "inline constexpr std::array<DoubleDouble, kLnSeriesDegree> kLnSeries = {{\n",
               pd::kLnSeriesDegree);
  for (std::size_t k = 1; k <= pd::kLnSeriesDegree; ++k) {
    std::fprintf(out, "    %s,\n", Pair(LnCoefficient(k, false)).c_str());
  }
  std::fprintf(out,
               "}};\n\n"
               "// e^g = sum of kExpSeries[k] g^k, k = 0..%zu: 1 / k!.\n"
               "inline constexpr std::array<DoubleDouble, kExpSeriesDegree + 1> kExpSeries = "
               "{{\n",
               pd::kExpSeriesDegree);
  for (std::size_t k = 0; k <= pd::kExpSeriesDegree; ++k) {
    std::fprintf(out, "    %s,\n", Pair(ExpCoefficient(k, false)).c_str());
  }
  std::fprintf(out, "}};\n\n");
}

void WriteHeader(std::FILE* out) {
  Invcs invc;
  for (std::size_t i = 0; i < pd::kLogTableSize; ++i) {
    invc[i] = Invc(static_cast<std::uint32_t>(i));
  }
  std::fprintf(out,
               "// Generated by tools/gen_power_tables.cpp; do not edit.\n"
               "//\n"
               "// The tables and constants of the single-precision power. Every entry is\n"
               "// the double (or the unevaluated sum hi + lo of two doubles) nearest to\n"
               "// the exact value named above its table, by the rules stated in\n"
               "// power_table_types.h; the tests recompute them all with MPFR.\n"
               "#pragma once\n"
               "\n"
               "#include <array>\n"
               "\n"
               "#include \"power/power_table_types.h\"\n"
               "\n"
               "namespace floodwave::power_detail {\n"
               "\n");
  WriteLogTable(out, invc);
  WriteExpTable(out);
  WritePolynomials(out);
  WriteFixedExponents(out, invc);
  WriteSlowPathConstants(out);
  std::fprintf(out, "}  // namespace floodwave::power_detail\n");
}

// ---- command line ------------------------------------------------------------

constexpr const char* kUsage =
    "usage: gen_power_tables [--force] [OUTPUT]\n"
    "Writes the tables of the single-precision power (src/power/power_tables.h)\n"
    "to OUTPUT, or to standard output. An existing OUTPUT is replaced only with\n"
    "--force.\n";

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  const char* path = nullptr;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[a], "--force") == 0) {
      force = true;
    } else if (argv[a][0] == '-' || path != nullptr) {
      std::fprintf(stderr, "gen_power_tables: unexpected argument '%s'\n%s", argv[a], kUsage);
      return 2;
    } else {
      path = argv[a];
    }
  }
  // The whole header is made before anything is opened, so that a failure
  // never leaves a partial file behind.
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  if (memory == nullptr) Fail("out of memory");
  WriteHeader(memory);
  mpfr_free_cache();
  if (std::fclose(memory) != 0) Fail("out of memory");
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);

  std::FILE* out = stdout;
  if (path != nullptr) {
    out = std::fopen(path, force ? "w" : "wx");
    if (out == nullptr) {
      std::fprintf(stderr, "gen_power_tables: %s: %s%s\n", path, std::strerror(errno),
                   errno == EEXIST ? " (use --force to replace it)" : "");
      return 1;
    }
  }
  const bool written = std::fwrite(text, 1, size, out) == size && std::fflush(out) == 0;
  if ((path != nullptr && std::fclose(out) != 0) || !written) {
    std::fprintf(stderr, "gen_power_tables: %s: cannot write\n", path != nullptr ? path : "standard output");
    return 1;
  }
  return 0;
}
