// For the tests that run the program once per kernel (tests/CMakeLists.txt
// sets FLOODWAVE_KERNEL for each name of the build's kernel table): where
// this CPU lacks the kernel named, every test of the program is skipped, as
// its runs would only repeat the machine's own pick, and with the line on
// standard error that names the kernels here, which no recorded case holds.
// Include it in the test file; it adds itself to the test environment.
#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "hydraulics/kernels.h"

namespace floodwave::testing {

class ForcedKernel : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* forced = std::getenv("FLOODWAVE_KERNEL");
    if (forced != nullptr && std::strcmp(ChooseKernel(forced).name, forced) != 0) {
      GTEST_SKIP() << "this CPU has no " << forced << " kernel";
    }
  }
};

inline ::testing::Environment* const kForcedKernel = ::testing::AddGlobalTestEnvironment(new ForcedKernel);

}  // namespace floodwave::testing
