// Where a node stands along the channel: its distance from the upstream
// end, as the results file's header page shows a station's and as every
// other program that follows a run gives its nodes'.
#pragma once

#include <cstdint>

namespace floodwave {

// (node - 1) * DX: the node count converted to double, the product in
// double, rounded once. The subtraction is made in 64 bits, so that no node
// number can overflow; for every 32-bit result it is the integer node - 1
// itself.
float NodeDistance(std::int32_t node, float DX);

}  // namespace floodwave
