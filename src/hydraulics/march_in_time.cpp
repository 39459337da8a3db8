// Time marching. T is a single-precision time advanced by T = <T + DT>,
// so it carries the rounding of every step; the output test of the station
// rows depends on exactly that sequence of times.
//
// Two guards that leave every finite, advancing run unchanged:
// - the loop ends when S = T + DT is not at or below TMAX, which for finite
//   values is S > TMAX, and also ends a run whose DT or TMAX is not a number;
// - when <T + DT> gives back T while TMAX is not passed, the time has frozen
//   (DT is below half the float spacing at T, or DT is not above zero): every
//   further pass would repeat the same one, so the run stops instead.
#include "hydraulics/march_in_time.h"

#include "hydraulics/boundaries.h"
#include "hydraulics/kernels.h"
#include "output_times/output_times.h"

namespace floodwave {

Advance AdvanceTime(const Scheme& scheme, float& T, FlowState& state) {
  const Clock clock = AdvanceClock(T, scheme.DT, scheme.TMAX);
  if (clock == Clock::kPastTMAX) return Advance::kFinished;
  if (clock == Clock::kFrozen) return Advance::kTimeFrozen;
  const RunCheck check = TakeTimeStep(scheme, T, state);
  if (check == RunCheck::kDepth) return Advance::kDepth;
  if (check == RunCheck::kCourant) return Advance::kCourant;
  return Advance::kStepped;
}

void MarchInTime(const Scheme& scheme, FlowState& state, RunObserver& observer) {
  observer.Start();
  float T = 0;
  for (;;) {
    observer.OfferTime(T, state);
    switch (AdvanceTime(scheme, T, state)) {
      case Advance::kStepped: break;
      case Advance::kFinished: observer.Finished(); return;
      case Advance::kDepth: observer.Stopped(RunStop::kDepth); return;
      case Advance::kCourant: observer.Stopped(RunStop::kCourant); return;
      case Advance::kTimeFrozen: observer.Stopped(RunStop::kTimeFrozen); return;
    }
  }
}

// The order of one step: inflow at the new time, upstream, interior,
// downstream, then level 2 into level 1 at nodes 1 to NN. The updates read
// only level 1, so this order changes no value; it decides only what has
// been written when a run check fails.
RunCheck TakeTimeStep(const Scheme& s, float T, FlowState& state) {
  const double Qin = InflowHydrograph(s.TPEAK, s.QMAX, s.TDECAY, T, s.Qo);
  UpdateUpstreamNode(s, Qin, state);
  const RunCheck check = UpdateInteriorNodes(s, state);
  if (check != RunCheck::kPassed) return check;
  UpdateDownstreamNode(s, state);
  s.kernel->make_new_level_current(s.NN, state);
  return RunCheck::kPassed;
}

}  // namespace floodwave
