// The kernel table and the choice among its entries: what FLOODWAVE_KERNEL
// does (the manual page's words) and what every entry must hold for the
// time step to call it.
#include "hydraulics/kernel_table.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace floodwave {
namespace {

// The machine's own pick: the last kernel of the list this CPU runs.
const KernelTable& MachinePick() { return *AvailableKernels().back(); }

TEST(KernelTable, ThePlainKernelComesFirstAndRunsEverywhere) {
  ASSERT_FALSE(CompiledKernels().empty());
  EXPECT_EQ(&CompiledKernels().front(), &PlainKernel());
  EXPECT_STREQ(PlainKernel().name, "scalar");
  EXPECT_TRUE(PlainKernel().available());
  EXPECT_EQ(PlainKernel().lanes, 1);
  EXPECT_EQ(AvailableKernels().front(), &PlainKernel());
}

TEST(KernelTable, EveryEntryIsComplete) {
  std::set<std::string> names;
  for (const KernelTable& k : CompiledKernels()) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.name, nullptr);
    EXPECT_TRUE(names.insert(k.name).second) << "two kernels of one name";
    EXPECT_NE(k.available, nullptr);
    EXPECT_GE(k.lanes, 1);
    EXPECT_LE(k.lanes, InteriorScratch::kLanesMax);
    EXPECT_NE(k.take_current_level, nullptr);
    EXPECT_NE(k.run_passes, nullptr);
    EXPECT_NE(k.any_check_fails, nullptr);
    EXPECT_NE(k.store_new_level, nullptr);
    EXPECT_NE(k.make_new_level_current, nullptr);
    EXPECT_NE(k.pow_each, nullptr);
  }
}

// The vector targets of the one Highway source, slowest first, by the
// names Highway gives them; none in a build without Highway.
TEST(KernelTable, TheVectorTargetsOfTheArchitectureAreListed) {
  std::vector<std::string> names;
  for (const KernelTable& k : CompiledKernels()) names.emplace_back(k.name);
#if !FLOODWAVE_HIGHWAY
  EXPECT_EQ(names, (std::vector<std::string>{"scalar"}));
#elif defined(__x86_64__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "ssse3", "sse4", "avx2", "avx3"}));
#elif defined(__aarch64__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "neon"}));
#endif
  // each takes as many nodes as its vectors hold doubles
  for (const KernelTable& k : CompiledKernels()) {
    const std::string name = k.name;
    const int lanes = name == "avx3" ? 8 : name == "avx2" ? 4 : name == "scalar" ? 1 : 2;
    EXPECT_EQ(k.lanes, lanes) << name;
  }
}

TEST(ChooseKernel, UnsetTakesTheFastestKernelTheCpuRuns) {
  const KernelTable& pick = ChooseKernel(nullptr);
  EXPECT_TRUE(pick.available());
  EXPECT_EQ(&pick, &MachinePick());
#if defined(__x86_64__) && FLOODWAVE_HIGHWAY
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw")) {
    EXPECT_STREQ(pick.name, "avx3");
  } else if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    EXPECT_STREQ(pick.name, "avx2");
  }
#endif
}

TEST(ChooseKernel, ANameTheCpuRunsForcesThatKernel) {
  EXPECT_EQ(&ChooseKernel("scalar"), &PlainKernel());
  for (const KernelTable* k : AvailableKernels()) {
    EXPECT_EQ(&ChooseKernel(k->name), k) << k->name;
  }
}

TEST(ChooseKernel, AnyOtherValueLeavesTheMachinesPick) {
  for (const char* value : {"", "SCALAR", "Scalar", "scalar ", " scalar", "scalar\n",
                            "avx", "avx2x", "AVX2", "plain", "neon", "avx512", "0", "1"}) {
    EXPECT_EQ(&ChooseKernel(value), &MachinePick()) << '"' << value << '"';
  }
}

TEST(ChooseKernel, AKernelTheCpuCannotRunLeavesTheMachinesPick) {
  int unavailable = 0;
  for (const KernelTable& k : CompiledKernels()) {
    if (k.available()) continue;
    ++unavailable;
    EXPECT_EQ(&ChooseKernel(k.name), &MachinePick()) << k.name;
  }
  if (unavailable == 0) GTEST_SKIP() << "this CPU runs every kernel of the list";
}

}  // namespace
}  // namespace floodwave
