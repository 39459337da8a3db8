// The program: the kernel chosen once at start-up, the dialogue, the
// initial state, the run.
#include "driver/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "dialogue/dialogue.h"
#include "driver/run_output.h"
#include "hydraulics/boundaries.h"
#include "hydraulics/kernels.h"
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

// FLOODWAVE_KERNEL set to a name that is no kernel this CPU runs: one line
// on standard error naming those it runs (not the value, which may hold
// anything), and the program's own pick stands.
void ShowKernelsHere() {
  std::string line = "floodwave: FLOODWAVE_KERNEL names no kernel this CPU runs; kernels here:";
  for (const Kernel* k : AvailableKernels()) {
    line += ' ';
    line += k->name;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void RunProgram() {
  // The only read of FLOODWAVE_KERNEL (see the manual page): it forces the
  // plain kernel, or another one the CPU runs, for tests.
  const char* forced = std::getenv("FLOODWAVE_KERNEL");
  const Kernel& kernel = ChooseKernel(forced);
  if (forced != nullptr && std::strcmp(forced, kernel.name) != 0) ShowKernelsHere();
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
