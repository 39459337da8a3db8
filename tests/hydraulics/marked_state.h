// The worked channel's initial uniform state with every new-level slot
// marked, so that a test of an update sees which slots it wrote: shared by
// the tests of the scheme and of the boundaries.
#pragma once

#include <bit>
#include <cstdint>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/boundaries.h"
#include "support/worked_channel.h"

namespace floodwave::testing {

inline constexpr float kUnset = -12345.0f;  // marks a slot that must stay untouched

inline std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The worked channel on 101 nodes at time step DT.
inline RunData WorkedChannel(float DT) { return WorkedChannel(101, DT); }

// The initial uniform state, with every new-level slot marked.
inline FlowState Uniform(const RunData& run) {
  FlowState state;
  state.H.fill(kUnset);
  state.U.fill(kUnset);
  state.Q.fill(kUnset);
  SetInitialState(run, state);
  return state;
}

}  // namespace floodwave::testing
