// The program's own observer of the time loop: the header page and the
// station rows, composed by report/, into the results file; the block of a failed run check on
// the console and in the results file, then the pause and the stop; the
// normal-termination block; and the progress line at the terminal, erased
// before either block.
#pragma once

#include "core/flow_state.h"
#include "core/run_data.h"
#include "driver/progress_line.h"
#include "hydraulics/march_in_time.h"

namespace floodwave {

class RunOutput final : public RunObserver {
 public:
  explicit RunOutput(const RunData& run) : run_(run), progress_(run.TMAX, run.NFREQ) {}
  void Start() override;
  void OfferTime(float T, const FlowState& state) override;
  // Does not return: the program ends after the pause.
  void Stopped(RunStop why) override;
  void Finished() override;

 private:
  const RunData& run_;
  ProgressLine progress_;
};

}  // namespace floodwave
