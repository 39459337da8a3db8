// x^y for the exponents 2/3 and 4/3 on a vector of operands, written once
// on Highway for every vector target: the array power and the friction pass
// of hydraulics/vector_kernels.cpp take it inside their loops. The double
// arithmetic runs on a vector of doubles D; the integer and table work on
// a whole vector of 32-bit lanes, twice D's lanes, so that it takes one
// instruction where a vector of doubles holds only two or four operands.
//
// Each lane goes through exactly the operations of the scalar fast path
// (FastApproxFixed and RoundFast of power_fast.h), in the same order and in
// double precision: products, sums and differences, float-to-double
// promotion (exact) and double-to-float demotion (rounded to nearest, as
// static_cast<float>), table look-ups as gathers. No fused multiply-add
// and no approximate operation is used, so IEEE arithmetic rounds each
// step the same way in a lane as in a scalar register: every lane gets the
// same approximation v and the same rounding test as PowF's fast path. A
// lane the test declines goes to PowF itself, as does every operand that
// is not a positive normal float.
//
// A per-target header: the guard flips with HWY_TARGET_TOGGLE so that
// every target of a foreach_target file gets its own copy, compiled for
// that target between HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE.
#if defined(FLOODWAVE_POWER_POWER_VECTOR_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef FLOODWAVE_POWER_POWER_VECTOR_INL_H_
#undef FLOODWAVE_POWER_POWER_VECTOR_INL_H_
#else
#define FLOODWAVE_POWER_POWER_VECTOR_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "power/power.h"
#include "power/power_fast.h"
#include "power/power_tables.h"

// Highway's scalar fallback has no halves of a vector: no vector power there.
#if HWY_TARGET != HWY_SCALAR
HWY_BEFORE_NAMESPACE();
namespace floodwave::power_detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The tags of one vector of doubles D, of the whole vector of floats and
// 32-bit integers as wide as D (twice its lanes: the integer and table
// work of two vectors of doubles at once), and of its halves, D's lanes as
// floats and 32-bit integers.
template <class D>
struct PowerTags {
  using Float = hn::Repartition<float, D>;
  using U32 = hn::Repartition<std::uint32_t, D>;
  using I32 = hn::Repartition<std::int32_t, D>;
  using HalfFloat = hn::Rebind<float, D>;
  using HalfI32 = hn::Rebind<std::int32_t, D>;
};

// Two vectors of doubles: the lower and the upper lanes of a whole vector
// of 32-bit lanes.
template <class D>
struct Pair {
  hn::Vec<D> lower;
  hn::Vec<D> upper;
};

// table[index] lane by lane for the whole vector of 32-bit indices: the
// hardware gather with 32-bit indices on the x86 targets that have one
// (Highway 1.0.3 gathers only with indices as wide as the values), loads
// one by one elsewhere. Either way each lane reads the very double of the
// table.
template <class D>
HWY_INLINE Pair<D> Gather(D d, const double* HWY_RESTRICT table, hn::Vec<typename PowerTags<D>::I32> index) {
#if HWY_TARGET == HWY_AVX2
  (void)d;
  const typename PowerTags<D>::HalfI32 dh;
  // the masked form with every lane on: the plain one starts from an
  // undefined register, a dependence that costs a good deal here
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  return {
      hn::Vec<D>{_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, hn::LowerHalf(dh, index).raw, all, 8)},
      hn::Vec<D>{_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, hn::UpperHalf(dh, index).raw, all, 8)}};
#elif HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  (void)d;
  const typename PowerTags<D>::HalfI32 dh;
  return {hn::Vec<D>{_mm512_i32gather_pd(hn::LowerHalf(dh, index).raw, table, 8)},
          hn::Vec<D>{_mm512_i32gather_pd(hn::UpperHalf(dh, index).raw, table, 8)}};
#else
  constexpr std::size_t kMax = hn::MaxLanes(D());
  const typename PowerTags<D>::I32 di32;
  HWY_ALIGN std::int32_t at[2 * kMax];
  HWY_ALIGN double lanes[2 * kMax];
  hn::Store(index, di32, at);
  const std::size_t half = hn::Lanes(d);
  for (std::size_t lane = 0; lane < 2 * half; ++lane) lanes[lane] = table[at[lane]];
  return {hn::Load(d, lanes), hn::Load(d, lanes + half)};
#endif
}

// The double part of FastApproxFixed for the lanes of one vector of
// doubles: z the reduced operand, invc, 2^(k y) and c_y its table entries.
template <class D>
HWY_INLINE hn::Vec<D> FixedProductV(D d, hn::Vec<D> z, hn::Vec<D> invc, hn::Vec<D> two_ky, hn::Vec<D> c_y,
                                    const FixedExponentTables& tables) {
  const auto r = hn::Sub(hn::Mul(z, invc), hn::Set(d, 1.0));
  // (1 + r)^y by the binomial series, grouped as the scalar form groups it
  const auto& b = tables.binomial;
  const auto r2 = hn::Mul(r, r);
  const auto b12 = hn::Add(hn::Set(d, b[0]), hn::Mul(hn::Set(d, b[1]), r));
  const auto b34 = hn::Add(hn::Set(d, b[2]), hn::Mul(hn::Set(d, b[3]), r));
  const auto b35 = hn::Add(b34, hn::Mul(hn::Set(d, b[4]), r2));
  const auto P = hn::Add(hn::Set(d, 1.0), hn::Mul(r, hn::Add(b12, hn::Mul(r2, b35))));
  // 2^(k y) (1/invc)^y (1 + r)^y
  return hn::Mul(hn::Mul(two_ky, c_y), P);
}

// FastApproxFixed on the operand bits ix (positive normal floats), a whole
// vector of them: the lower and the upper half as two vectors of doubles.
template <class D>
HWY_INLINE Pair<D> FastApproxFixedV(D d, hn::Vec<typename PowerTags<D>::U32> ix,
                                    const FixedExponentTables& tables) {
  static_assert(kBinomialDegree == 5, "the scheme below is the scalar one for this degree");
  static_assert(sizeof(LogEntry) == 3 * sizeof(double),
                "the gather below steps through the log table by three doubles");
  const typename PowerTags<D>::Float df32;
  const typename PowerTags<D>::HalfFloat dh32;
  const typename PowerTags<D>::U32 du32;
  const typename PowerTags<D>::I32 di32;
  // the logarithm reduction: x = 2^k z, subinterval i, r = z invc - 1
  const auto tmp = hn::Sub(ix, hn::Set(du32, kLogOffset));
  const auto i = hn::BitCast(di32, hn::And(hn::ShiftRight<23 - kLogTableBits>(tmp),
                                           hn::Set(du32, (1u << kLogTableBits) - 1)));
  const auto k = hn::ShiftRight<23>(hn::BitCast(di32, tmp));
  const auto zf = hn::BitCast(df32, hn::Sub(ix, hn::And(tmp, hn::Set(du32, 0xff800000u))));
  // LogEntry is three doubles: invc of entry i is double 3 i of the table
  const auto i3 = hn::Add(hn::Add(i, i), i);
  const auto invc = Gather(d, &kLogTable[0].invc, i3);
  const auto two_ky = Gather(d, tables.two_ky.data(), hn::Sub(k, hn::Set(di32, kFixedMinK)));
  const auto c_y = Gather(d, tables.c_y.data(), i);
  return {FixedProductV(d, hn::PromoteTo(d, hn::LowerHalf(dh32, zf)), invc.lower, two_ky.lower, c_y.lower,
                        tables),
          FixedProductV(d, hn::PromoteTo(d, hn::UpperHalf(dh32, zf)), invc.upper, two_ky.upper, c_y.upper,
                        tables)};
}

// PowF(x[j], y) for a whole vector of float operands at x (twice the lanes
// of D), y = 2/3 or 4/3 with its tables: the fast path in the lanes, PowF
// for the lanes it leaves.
template <class D>
HWY_INLINE hn::Vec<typename PowerTags<D>::Float> PowFFixedV(D d, const float* HWY_RESTRICT x, float y,
                                                            const FixedExponentTables& tables) {
  const typename PowerTags<D>::Float df32;
  const typename PowerTags<D>::HalfFloat dh32;
  const typename PowerTags<D>::U32 du32;
  const typename PowerTags<D>::I32 di32;
  const auto ix = hn::BitCast(du32, hn::LoadU(df32, x));

  // a positive normal operand, as PowF tests it: ix - 0x00800000 below
  // 0x7f000000 as unsigned numbers
  const auto biased = hn::BitCast(di32, hn::Sub(ix, hn::Set(du32, 0x00800000u)));
  const auto normal = hn::And(hn::Lt(biased, hn::Set(di32, 0x7f000000)), hn::Gt(biased, hn::Set(di32, -1)));
  // The other lanes go to PowF below, but their exponent would index the
  // tables out of their bounds: they take the operand 1 meanwhile.
  const auto ix_in_range = hn::IfThenElse(hn::RebindMask(du32, normal), ix, hn::Set(du32, 0x3f800000u));

  // RoundFast: v - d and v + d round to the same float
  const auto v = FastApproxFixedV(d, ix_in_range, tables);
  const auto rel_err = hn::Set(d, kFixedRelErr);
  const auto err_lower = hn::Mul(v.lower, rel_err);
  const auto err_upper = hn::Mul(v.upper, rel_err);
  const auto below = hn::Combine(df32, hn::DemoteTo(dh32, hn::Sub(v.upper, err_upper)),
                                 hn::DemoteTo(dh32, hn::Sub(v.lower, err_lower)));
  const auto above = hn::Combine(df32, hn::DemoteTo(dh32, hn::Add(v.upper, err_upper)),
                                 hn::DemoteTo(dh32, hn::Add(v.lower, err_lower)));
  const auto settled = hn::And(hn::Eq(below, above), hn::RebindMask(df32, normal));
  if (hn::AllTrue(df32, settled)) [[likely]]
    return below;

  constexpr std::size_t kMax = hn::MaxLanes(decltype(df32)());
  HWY_ALIGN float lanes[kMax];
  HWY_ALIGN std::int32_t fast[kMax];
  hn::Store(below, df32, lanes);
  hn::Store(hn::VecFromMask(di32, hn::RebindMask(di32, settled)), di32, fast);
  for (std::size_t lane = 0; lane < hn::Lanes(df32); ++lane) {
    if (fast[lane] == 0) lanes[lane] = PowF(x[lane], y);
  }
  return hn::Load(df32, lanes);
}

// The same for the first `count` operands at x, count below the vector's
// lanes (the end of an array): the lanes past them take the operand 1.
template <class D>
HWY_INLINE hn::Vec<typename PowerTags<D>::Float> PowFFixedPartialV(D d, const float* HWY_RESTRICT x,
                                                                   std::size_t count, float y,
                                                                   const FixedExponentTables& tables) {
  constexpr std::size_t kMax = hn::MaxLanes(typename PowerTags<D>::Float());
  HWY_ALIGN float operands[kMax];
  for (std::size_t lane = 0; lane < kMax; ++lane) {
    operands[lane] = lane < count ? x[lane] : 1.0f;
  }
  return PowFFixedV(d, operands, y, tables);
}

}  // namespace floodwave::power_detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif  // HWY_TARGET != HWY_SCALAR

#endif  // per-target include guard
