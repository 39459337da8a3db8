// The run: from the initial uniform state at T = 0, steps of DT until the
// next time would pass TMAX. What is shown or written is the observer's
// business; the loop itself computes only.
#pragma once

#include "core/flow_state.h"
#include "hydraulics/scheme.h"

namespace floodwave {

// ---------------------------------------------------------------- observer

enum class RunStop {
  kDepth,       // a new interior depth is zero or negative
  kCourant,     // the Courant condition fails at an interior node
  kTimeFrozen,  // T + DT rounds back to T before TMAX is passed
};

// What the time loop tells the rest of the program: the start of the run,
// every time level it reaches, a failed run check, the normal end.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the first time level: the header page.
  virtual void Start() = 0;
  // Every time level, T = 0 first, with the current level holding the state
  // at T: the station row, when T is an output time.
  virtual void OfferTime(float T, const FlowState& state) = 0;
  // A run check failed. The program's own observer ends the program here;
  // if it returns, the time loop returns at once.
  virtual void Stopped(RunStop why) = 0;
  // TMAX has been passed.
  virtual void Finished() = 0;
};

// ---------------------------------------------------------------- the loop

// Start, then for every time level T = 0, <T + DT>, ...: OfferTime(T), and
// unless T + DT passes TMAX, one step (TakeTimeStep). Finished when TMAX is
// passed; Stopped, and return, when a run check fails or the time can no
// longer advance.
// The scheme (MakeScheme) carries all the loop takes of the run, the kernel
// included.
void MarchInTime(const Scheme& scheme, FlowState& state, RunObserver& observer);

// What one pass of the loop gave: a new level at the new time, or the end
// of the run.
enum class Advance {
  kStepped,   // T is the new time and the current level holds its state
  kFinished,  // the next time would pass TMAX: T and the state unchanged
  kDepth,     // a run check failed (RunStop): the current level keeps
  kCourant,   //   the old time, T unchanged
  kTimeFrozen,
};

// The same loop one level at a time, for a caller that steps a run itself
// (and may stop it between levels): from T = 0 and the initial state, call
// it after each level has been looked at, until it returns other than
// kStepped. MarchInTime is this in a loop, so both give the same levels.
Advance AdvanceTime(const Scheme& scheme, float& T, FlowState& state);

// One time step of the whole channel, from the current level at the old
// time to the current level at the new time T: the inflow at T, node 1, the
// interior nodes with their run checks, node NN, and the new level made
// current, on the scheme's kernel. On a failed run check the step ends at
// once: the downstream node is not updated and the current level keeps the
// old time.
RunCheck TakeTimeStep(const Scheme& s, float T, FlowState& state);

}  // namespace floodwave
