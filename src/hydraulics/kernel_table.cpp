// The list of kernels and the choice among them. Pure but for the question
// to the CPU: the environment is the driver's to read.
#include "hydraulics/kernel_table.h"

#include <cstring>

#include "hydraulics/interior_passes.h"
#include "hydraulics/new_level.h"
#include "power/avx2_region.h"
#include "power/power_vector.h"

namespace floodwave {

namespace {

bool Always() { return true; }

#if FLOODWAVE_AVX2_KERNEL
bool CpuHasAvx2() {
  __builtin_cpu_init();  // may be asked before the constructors have run
  return __builtin_cpu_supports("avx2");
}
#endif

constexpr KernelTable kKernels[] = {
    {
        .name = "scalar",
        .available = Always,
        .lanes = 1,
        .take_current_level = interior_detail::TakeCurrentLevel,
        .run_passes = interior_detail::RunPasses,
        .any_check_fails = interior_detail::AnyCheckMayFail,
        .store_new_level = interior_detail::StoreNewLevel,
        .make_new_level_current = MakeNewLevelCurrent,
        .pow_each = PowFEach,
    },
#if FLOODWAVE_AVX2_KERNEL
    {
        .name = "avx2",
        .available = CpuHasAvx2,
        .lanes = 4,
        .take_current_level = interior_detail::TakeCurrentLevelAvx2,
        .run_passes = interior_detail::RunPassesAvx2,
        .any_check_fails = interior_detail::AnyCheckFailsAvx2,
        .store_new_level = interior_detail::StoreNewLevelAvx2,
        .make_new_level_current = new_level_detail::MakeNewLevelCurrentAvx2,
        .pow_each = PowFEachAvx2,
    },
#endif
};

constexpr bool LanesFitTheScratch() {
  for (const KernelTable& k : kKernels) {
    if (k.lanes < 1 || k.lanes > InteriorScratch::kLanesMax) return false;
  }
  return true;
}
static_assert(LanesFitTheScratch(), "a kernel's block is wider than the scratch arrays allow");

}  // namespace

std::span<const KernelTable> CompiledKernels() { return kKernels; }

std::vector<const KernelTable*> AvailableKernels() {
  std::vector<const KernelTable*> kernels;
  for (const KernelTable& k : kKernels) {
    if (k.available()) kernels.push_back(&k);
  }
  return kernels;
}

const KernelTable& PlainKernel() { return kKernels[0]; }

const KernelTable& ChooseKernel(const char* forced) {
  const KernelTable* machine = &kKernels[0];
  for (const KernelTable& k : kKernels) {
    if (k.available()) machine = &k;
  }
  if (forced == nullptr) return *machine;
  for (const KernelTable& k : kKernels) {
    if (std::strcmp(forced, k.name) == 0 && k.available()) return k;
  }
  return *machine;
}

}  // namespace floodwave
