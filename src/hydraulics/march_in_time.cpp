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

#include "hydraulics/time_step.h"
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

}  // namespace floodwave
