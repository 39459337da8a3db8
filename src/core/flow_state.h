// Discharge, depth and velocity at every node, at the current level (time
// T) and the new level (time T + DT). Plain data only.
#pragma once

#include <array>
#include <cstddef>

#include "core/build_constants.h"

namespace floodwave {

// The two levels of one node are adjacent in storage; levels and nodes are
// numbered from 1 as the equations number them.
struct FlowState {
  static constexpr int kCurrent = 1;
  static constexpr int kNew = 2;

  std::array<float, 2 * kNodeCapacity> Q{};
  std::array<float, 2 * kNodeCapacity> H{};
  std::array<float, 2 * kNodeCapacity> U{};

  static constexpr std::size_t Index(int level, int node) {
    return static_cast<std::size_t>((node - 1) * 2 + (level - 1));
  }
  float& q(int level, int node) { return Q[Index(level, node)]; }
  float& h(int level, int node) { return H[Index(level, node)]; }
  float& u(int level, int node) { return U[Index(level, node)]; }
  float q(int level, int node) const { return Q[Index(level, node)]; }
  float h(int level, int node) const { return H[Index(level, node)]; }
  float u(int level, int node) const { return U[Index(level, node)]; }
};

}  // namespace floodwave
