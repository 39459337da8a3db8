// Compiled once per Highway target, as the vector kernel is, and only
// compiled (the kernel table asks the CPU itself, without Highway's
// library): every flag the compile rules accept must let Highway choose
// its targets (-march=native on a CPU with AVX-512 and its newer
// extensions once made it fail).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "highway_probe.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace probe::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
std::size_t DoublesPerVector() { return hn::Lanes(hn::ScalableTag<double>()); }
}  // namespace probe::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
