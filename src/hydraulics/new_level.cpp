// The level copy node by node, or with AVX2 where that kernel was chosen.
#include "hydraulics/new_level.h"

namespace floodwave {

void MakeNewLevelCurrent(int NN, FlowState& state, Kernel kernel) {
  if (kernel == Kernel::kAvx2 && KernelAvailable(kernel)) {
    new_level_detail::MakeNewLevelCurrentAvx2(NN, state);
    return;
  }
  for (int i = 1; i <= NN; ++i) {
    state.h(FlowState::kCurrent, i) = state.h(FlowState::kNew, i);
    state.u(FlowState::kCurrent, i) = state.u(FlowState::kNew, i);
    state.q(FlowState::kCurrent, i) = state.q(FlowState::kNew, i);
  }
}

}  // namespace floodwave
