// The interior update as passes over the nodes: each formula group of the
// scheme runs over every interior node before the next one starts, on
// scratch arrays of the step, so that the divisions and square roots of
// neighbouring nodes can share one instruction. The run checks follow the
// passes, node by node in order, and the new level is stored as the
// node-by-node update stores it: the same values, and on a failed check
// the same nodes.
#pragma once

#include <array>

#include "core/build_constants.h"
#include "core/flow_state.h"
#include "hydraulics/interior_nodes.h"
#include "hydraulics/scheme.h"
#include "power/kernel_choice.h"

namespace floodwave {

// The working arrays of one interior update, indexed by node number. The
// passes take whole blocks of lanes, so the arrays reach past node NN far
// enough for the last block (and its neighbour on the right); those extra
// nodes hold a calm channel and their results are never stored. Plain
// arrays, so that the node numbers index them as they are.
struct InteriorScratch {
  static constexpr int kLanesMax = 8;  // eight doubles: AVX-512
  static constexpr int kSize = kNodeCapacity + 2 * kLanesMax;

  // the current level, taken from the flow state
  alignas(32) float H[kSize];
  alignas(32) float U[kSize];
  // the formulas' values at every interior node
  alignas(32) double Hn[kSize];     // new depth, unrounded
  alignas(32) float Hr[kSize];      // <Hn>
  alignas(32) float K[kSize];       // explicit momentum part
  alignas(32) float R[kSize];       // hydraulic radius
  alignas(32) double F[kSize];      // friction factor
  alignas(32) double Un[kSize];     // new velocity, unrounded
  alignas(32) float Ur[kSize];      // <Un>
  alignas(32) double limit[kSize];  // DX / (c + |Un|)
  alignas(32) float Qr[kSize];      // new discharge
};

// The interior update of interior_nodes.h by passes, with the given kernel
// (the plain one where the CPU lacks the one asked for). Same values, same
// stores, same result.
RunCheck UpdateInteriorNodesByPasses(const Scheme& s, FlowState& state,
                                     Kernel kernel);

namespace interior_detail {
// The formula passes over nodes 2 to `end` - 1 (end - 2 a multiple of the
// kernel's lanes), on each kernel.
void RunPasses(const Scheme& s, int end, InteriorScratch& w);
void RunPassesAvx2(const Scheme& s, int end, InteriorScratch& w);
// Moving values between the flow state and the scratch arrays, and a first
// look at the checks, with AVX2: level 1 of nodes 1 to NN into H and U;
// whether any interior node fails a check; Hr, Ur and Qr of nodes 2 to
// end - 1 into level 2.
void TakeCurrentLevelAvx2(const FlowState& state, int NN, InteriorScratch& w);
bool AnyCheckFailsAvx2(const Scheme& s, const InteriorScratch& w);
void StoreNewLevelAvx2(int end, const InteriorScratch& w, FlowState& state);
}  // namespace interior_detail

}  // namespace floodwave
