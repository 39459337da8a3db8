// The list of kernels and the choice among them. Pure but for the question
// to the CPU: the environment is the driver's to read.
#include "hydraulics/kernel_table.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "hydraulics/interior_passes.h"
#include "hydraulics/new_level.h"
#include "power/power_vector.h"
#if FLOODWAVE_HIGHWAY
#include "hydraulics/vector_kernels.h"
#endif

namespace floodwave {

namespace {

bool Always() { return true; }

constexpr KernelTable kPlain = {
    .name = "scalar",
    .available = Always,
    .lanes = 1,
    .take_current_level = interior_detail::TakeCurrentLevel,
    .run_passes = interior_detail::RunPasses,
    .any_check_fails = interior_detail::AnyCheckMayFail,
    .store_new_level = interior_detail::StoreNewLevel,
    .make_new_level_current = MakeNewLevelCurrent,
    .pow_each = PowFEach,
};

// The plain kernel, then the vector targets of vector_kernels.h, slowest
// first. Gathered once, without allocating.
struct KernelList {
  std::array<KernelTable, 16> entries{};
  std::size_t count = 0;
};

KernelList GatherKernels() {
  KernelList list;
  list.entries[list.count++] = kPlain;
#if FLOODWAVE_HIGHWAY
  for (const KernelTable& k : VectorKernels()) {
    if (list.count < list.entries.size()) list.entries[list.count++] = k;
  }
#endif
  return list;
}

const KernelList& Kernels() {
  static const KernelList list = GatherKernels();
  return list;
}

}  // namespace

std::span<const KernelTable> CompiledKernels() {
  const KernelList& list = Kernels();
  return std::span(list.entries).first(list.count);
}

std::vector<const KernelTable*> AvailableKernels() {
  std::vector<const KernelTable*> kernels;
  for (const KernelTable& k : CompiledKernels()) {
    if (k.available()) kernels.push_back(&k);
  }
  return kernels;
}

const KernelTable& PlainKernel() { return CompiledKernels()[0]; }

const KernelTable& ChooseKernel(const char* forced) {
  const KernelTable* machine = &PlainKernel();
  for (const KernelTable& k : CompiledKernels()) {
    if (k.available()) machine = &k;
  }
  if (forced == nullptr) return *machine;
  for (const KernelTable& k : CompiledKernels()) {
    if (std::strcmp(forced, k.name) == 0 && k.available()) return k;
  }
  return *machine;
}

}  // namespace floodwave
