// The kernel choice: the CPU's features, and the environment variable that
// lets the tests force either kernel on the same build.
#include "power/kernel_choice.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace floodwave {

namespace {

Kernel PickKernel() {
  const Kernel machine =
      KernelAvailable(Kernel::kAvx2) ? Kernel::kAvx2 : Kernel::kScalar;
  const char* forced = std::getenv("FLOODWAVE_KERNEL");
  if (forced == nullptr) return machine;
  for (const Kernel k : {Kernel::kScalar, Kernel::kAvx2}) {
    if (std::strcmp(forced, KernelName(k)) == 0 && KernelAvailable(k)) return k;
  }
  return machine;
}

}  // namespace

bool KernelAvailable(Kernel kernel) {
  if (kernel == Kernel::kScalar) return true;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

Kernel ActiveKernel() {
  static const Kernel kernel = PickKernel();
  return kernel;
}

const char* KernelName(Kernel kernel) {
  return kernel == Kernel::kAvx2 ? "avx2" : "scalar";
}

}  // namespace floodwave
