// The working arrays of one interior update, shared by every kernel.
#pragma once

#include "core/build_constants.h"

namespace floodwave {

// Indexed by node number. The passes take whole blocks of lanes, so the
// arrays reach past node NN far enough for the last block of the widest
// kernel (and its neighbour on the right); those extra nodes hold a calm
// channel and their results are never stored. Plain arrays, so that the
// node numbers index them as they are.
struct InteriorScratch {
  // The most nodes one block of a kernel may take (KernelTable::lanes):
  // eight doubles, room for 512-bit vectors.
  static constexpr int kLanesMax = 8;
  static constexpr int kSize = kNodeCapacity + 2 * kLanesMax;

  // the current level, taken from the flow state
  alignas(64) float H[kSize];
  alignas(64) float U[kSize];
  // the formulas' values at every interior node
  alignas(64) double Hn[kSize];     // new depth, unrounded
  alignas(64) float Hr[kSize];      // <Hn>
  alignas(64) float K[kSize];       // explicit momentum part
  alignas(64) float R[kSize];       // hydraulic radius
  alignas(64) double F[kSize];      // friction factor
  alignas(64) double Un[kSize];     // new velocity, unrounded
  alignas(64) float Ur[kSize];      // <Un>
  alignas(64) double limit[kSize];  // DX / (c + |Un|)
  alignas(64) float Qr[kSize];      // new discharge
};

}  // namespace floodwave
