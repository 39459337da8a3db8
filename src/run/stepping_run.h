// A run of the program's time loop taken one level at a time, with what
// a caller of the computation wants besides the levels themselves: the
// envelope of the maxima at every node over every level, and the time the
// wave arrived at each node. The levels are the program's own (the same
// scheme, kernel and loop, hydraulics/march_in_time.h), so a level at an
// output time holds exactly the values the results file prints.
#pragma once

#include <cstdint>
#include <vector>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/kernels.h"
#include "hydraulics/march_in_time.h"
#include "hydraulics/scheme.h"

namespace floodwave::run {

// The largest Q, H and U reached at each node (index k for node k + 1) and
// the times Q and H first reached theirs. Only a greater value replaces one,
// so the time is that of the first level that reached the largest; a NaN
// never does.
struct Envelope {
  std::vector<float> Q, H, U, tQ, tH;
};

class SteppingRun {
 public:
  // `run` as the dialogue leaves it (NN from 1 to the node capacity).
  SteppingRun(const RunData& run, const Kernel& kernel);

  float T() const { return T_; }
  std::int32_t NN() const { return scheme_.NN; }
  const FlowState& state() const { return state_; }
  // kStepped while the run goes on; then how it ended, for good.
  Advance status() const { return status_; }
  bool ended() const { return status_ != Advance::kStepped; }
  // The run was stopped by a run check at a value that is not a number:
  // the new level, written up to the node that failed, holds one (nothing
  // before it could, or an earlier step would have stopped).
  bool StoppedOnNotANumber() const;

  // The next level, when the run has not ended: kStepped with the new level
  // current and taken into the envelope and the arrivals, or the end.
  Advance Step();

  const Envelope& envelope() const { return envelope_; }
  // The time at which the wave arrived at each node (index k for node k + 1)
  // by the shared definition of the companions (companion/wave_events.h),
  // on the discharge as the results file would print it; NaN where it has
  // not, and everywhere when the page could not print Qo or QMAX.
  const std::vector<float>& arrival() const { return arrival_; }

 private:
  void TakeLevel();

  Scheme scheme_;
  FlowState state_;
  float T_ = 0;
  Advance status_ = Advance::kStepped;
  Envelope envelope_;
  std::vector<float> arrival_;
  // The arrival test on thousandths of m3/s, as printed.
  bool arrival_known_ = false;
  std::int64_t Qo_ = 0;
  std::int64_t QMAX_ = 0;
  double height_ = 0;         // |QMAX - Qo|, thousandths
  std::int32_t waiting_ = 0;  // nodes the wave has not reached
};

// How many levels of `run` fall on an output time (output_times.h) when
// the run is not stopped by a run check: the loop's clock run without the
// flow. Stops counting at `limit`.
std::int64_t CountOutputLevels(const RunData& run, std::int64_t limit);

}  // namespace floodwave::run
