/*
 * Checks the built-in constants: MAXDIV, the node capacity and the exact float bits of g. Also
 * checks that FlowState's h(level, node) stores into H with the level varying fastest.
 */
#include "core/flow_state.h"

#include "core/build_constants.h"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

namespace floodwave {
namespace {

TEST(CoreData, ConstantsAreTheBuiltInOnes) {
  EXPECT_EQ(MAXDIV, 100);
  EXPECT_EQ(kNodeCapacity, 101);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(g), 0x411CF5C3u);  // 9.81000041961669921875
  EXPECT_EQ(static_cast<double>(g), 9.81000041961669921875);
}

TEST(CoreData, LevelIndexVariesFastest) {
  FlowState s;
  // Together these show that h(i, j) is H[(i − 1) + 2·(j − 1)], with two levels for each node.
  s.h(1, 1) = 1;
  s.h(2, 1) = 2;
  s.h(1, 2) = 3;
  s.h(2, kNodeCapacity) = 4;
  EXPECT_EQ(s.H[0], 1);
  EXPECT_EQ(s.H[1], 2);
  EXPECT_EQ(s.H[2], 3);
  EXPECT_EQ(s.H[2 * kNodeCapacity - 1], 4);
}

}  // namespace
}  // namespace floodwave
