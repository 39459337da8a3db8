// The end of a time step: the new level (level 2) of nodes 1 to NN becomes
// the current level (level 1), in all three arrays. One form per kernel,
// entries of the kernel table.
#pragma once

#include "core/flow_state.h"

namespace floodwave {

// Node by node.
void MakeNewLevelCurrent(int NN, FlowState& state);

}  // namespace floodwave
