// The level copy node by node.
#include "hydraulics/new_level.h"

namespace floodwave {

void MakeNewLevelCurrent(int NN, FlowState& state) {
  for (int i = 1; i <= NN; ++i) {
    state.h(FlowState::kCurrent, i) = state.h(FlowState::kNew, i);
    state.u(FlowState::kCurrent, i) = state.u(FlowState::kNew, i);
    state.q(FlowState::kCurrent, i) = state.q(FlowState::kNew, i);
  }
}

}  // namespace floodwave
