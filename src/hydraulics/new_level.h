// The end of a time step: the new level (level 2) of nodes 1 to NN becomes
// the current level (level 1), in all three arrays.
#pragma once

#include "core/flow_state.h"
#include "power/kernel_choice.h"

namespace floodwave {

void MakeNewLevelCurrent(int NN, FlowState& state, Kernel kernel);

namespace new_level_detail {
// The copy with AVX2, eight floats (four nodes) at a time; only for a CPU
// with AVX2.
void MakeNewLevelCurrentAvx2(int NN, FlowState& state);
}  // namespace new_level_detail

}  // namespace floodwave
