// Tests that run once on every kernel this CPU runs: a value-parameterised
// suite over the kernel table's list, so that a kernel added to the list is
// tested by the same cases. Each instance is named after its kernel:
//
//   class Suite : public ::testing::TestWithParam<const Kernel*> {};
//   FLOODWAVE_ON_EACH_KERNEL(Suite);
//   TEST_P(Suite, Case) { ... MakeScheme(run, *GetParam()) ... }
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "hydraulics/kernels.h"

namespace floodwave::testing {

inline std::string KernelParamName(const ::testing::TestParamInfo<const Kernel*>& info) {
  return info.param->name;
}

}  // namespace floodwave::testing

namespace floodwave {
// The kernel's name where a test shows its parameter.
inline void PrintTo(const Kernel* kernel, std::ostream* os) { *os << kernel->name; }
}  // namespace floodwave

#define FLOODWAVE_ON_EACH_KERNEL(suite)                                                         \
  INSTANTIATE_TEST_SUITE_P(Kernel, suite, ::testing::ValuesIn(::floodwave::AvailableKernels()), \
                           ::floodwave::testing::KernelParamName)
