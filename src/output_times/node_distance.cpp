/*
 * Turns a node number into its distance from the upstream end.
 */
#include "output_times/node_distance.h"

namespace floodwave {

float NodeDistance(std::int32_t node, float DX) {
  const std::int64_t steps = static_cast<std::int64_t>(node) - 1;
  // Node 3 with DX 250 gives 2 * 250 = 500.
  return static_cast<float>(static_cast<double>(steps) * static_cast<double>(DX));
}

}  // namespace floodwave
