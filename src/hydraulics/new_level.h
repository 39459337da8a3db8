// The end of a time step: the new level (level 2) of nodes 1 to NN becomes
// the current level (level 1), in all three arrays. One form per kernel,
// entries of the kernel table.
#pragma once

#include "core/flow_state.h"
#include "power/avx2_region.h"

namespace floodwave {

// Node by node.
void MakeNewLevelCurrent(int NN, FlowState& state);

namespace new_level_detail {
#if FLOODWAVE_AVX2_KERNEL
// With AVX2, eight floats (four nodes) at a time; only for a CPU with AVX2.
void MakeNewLevelCurrentAvx2(int NN, FlowState& state);
#endif
}  // namespace new_level_detail

}  // namespace floodwave
