// The array power on every vector target: the lanes of power_vector-inl.h
// over whole vectors of operands, PowF for the last few one by one.
// Compiled once per target by Highway's foreach_target.
#include "power/power_vector_hwy.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "power/power.h"
#include "power/power_tables.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "power/power_vector_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "power/power_vector-inl.h"

HWY_BEFORE_NAMESPACE();
namespace floodwave::power_detail::HWY_NAMESPACE {
// Highway's fallback target holds no kernel: the plain one takes its place.
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
namespace {

void PowFEachFixed(const float* x, float* p, int count, float y,
                   const FixedExponentTables& tables) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<float, decltype(d)> df32;
  const int lanes = static_cast<int>(hn::Lanes(d));
  int j = 0;
  for (; j + lanes <= count; j += lanes) {
    hn::StoreU(PowFFixedV(d, x + j, y, tables), df32, p + j);
  }
  for (; j < count; ++j) p[j] = PowF(x[j], y);
}

}  // namespace

void PowFEachVector(const float* x, float* p, int count, float y) {
  const std::uint32_t iy = std::bit_cast<std::uint32_t>(y);
  if (iy == kTwoThirdsBits) {
    PowFEachFixed(x, p, count, y, kTwoThirdsTables);
  } else if (iy == kFourThirdsBits) {
    PowFEachFixed(x, p, count, y, kFourThirdsTables);
  } else {
    for (int j = 0; j < count; ++j) p[j] = PowF(x[j], y);
  }
}

PowerVectorTarget Entry() { return {HWY_TARGET, &PowFEachVector}; }
#else
PowerVectorTarget Entry() { return {HWY_TARGET, nullptr}; }
#endif

}  // namespace floodwave::power_detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace floodwave {
namespace power_detail {
HWY_EXPORT(Entry);
}  // namespace power_detail

const std::vector<PowerVectorTarget>& PowerVectorTargets() {
  static const std::vector<PowerVectorTarget> targets = [] {
    // Highway's table: the dispatching entry first (skipped), then one slot
    // per target, best first, empty where the target is not compiled, and
    // the fallback last. A build of one target has that target alone.
    const auto& table = power_detail::HWY_DISPATCH_TABLE(Entry);
    const std::size_t size = std::size(table);
    std::vector<PowerVectorTarget> list;
    for (std::size_t at = size == 1 ? 0 : 1; at < size; ++at) {
      if (table[at] == nullptr) continue;
      const PowerVectorTarget entry = table[at]();
      if (entry.pow_each != nullptr) list.push_back(entry);
    }
    return list;
  }();
  return targets;
}

}  // namespace floodwave
#endif  // HWY_ONCE
