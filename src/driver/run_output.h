// Wires the time loop to the results file and the console: the header page,
// the station rows, the run-check stop and the normal end; and to the
// progress line at the terminal.
#pragma once

#include "driver/progress_line.h"
#include "driver/run_state.h"
#include "hydraulics/run_observer.h"

namespace floodwave {

class RunOutput final : public RunObserver {
 public:
  explicit RunOutput(const RunData& run) : run_(run), progress_(run.TMAX, run.NFREQ) {}
  void Start() override;
  void OfferTime(float T, const FlowState& state) override;
  void Stopped(RunStop why) override;
  void Finished() override;

 private:
  const RunData& run_;
  ProgressLine progress_;
};

}  // namespace floodwave
