// The program: the kernel chosen once at start-up, the dialogue, the
// initial state, the run.
#include "driver/program.h"

#include <cstdlib>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "dialogue/dialogue.h"
#include "driver/run_output.h"
#include "hydraulics/initial_state.h"
#include "hydraulics/kernel_table.h"
#include "hydraulics/march_in_time.h"
#include "hydraulics/scheme.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/program_end.h"

namespace floodwave {
namespace {

// The run state lives for the whole program; the flow arrays are never
// allocated or resized.
RunData run;
FlowState state;

}  // namespace

void RunProgram() {
  // The only read of FLOODWAVE_KERNEL (see the manual page): it forces the
  // plain kernel, or another one the CPU runs, for tests.
  const KernelTable& kernel = ChooseKernel(std::getenv("FLOODWAVE_KERNEL"));
  textio::StartTextLayer();
  Dialogue(run);
  SetInitialState(run, state);
  RunOutput output(run);
  {
    const textio::ActiveCall call("MarchInTime");
    MarchInTime(MakeScheme(run, kernel), state, output);
  }
  textio::StopProgram();
}

}  // namespace floodwave
