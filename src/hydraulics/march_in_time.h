// The run: from the initial uniform state at T = 0, steps of DT until the
// next time would pass TMAX. What is shown or written is the observer's
// business; the loop itself computes only.
#pragma once

#include "core/flow_state.h"
#include "hydraulics/run_observer.h"
#include "hydraulics/scheme.h"

namespace floodwave {

// Start, then for every time level T = 0, <T + DT>, ...: OfferTime(T), and
// unless T + DT passes TMAX, one step (inflow at the new time, upstream,
// interior with the run checks, downstream, new level into current level).
// Finished when TMAX is passed; Stopped, and return, when a run check fails
// or the time can no longer advance.
// The scheme (MakeScheme) carries all the loop takes of the run, the kernel
// included.
void MarchInTime(const Scheme& scheme, FlowState& state, RunObserver& observer);

// What one pass of the loop gave: a new level at the new time, or the end
// of the run.
enum class Advance {
  kStepped,     // T is the new time and the current level holds its state
  kFinished,    // the next time would pass TMAX: T and the state unchanged
  kDepth,       // a run check failed (RunStop): the current level keeps
  kCourant,     //   the old time, T unchanged
  kTimeFrozen,
};

// The same loop one level at a time, for a caller that steps a run itself
// (and may stop it between levels): from T = 0 and the initial state, call
// it after each level has been looked at, until it returns other than
// kStepped. MarchInTime is this in a loop, so both give the same levels.
Advance AdvanceTime(const Scheme& scheme, float& T, FlowState& state);

}  // namespace floodwave
