// The results of a run as Python sees them (floodwave.Run, floodwave.Envelope)
// and the run itself: the program's time loop stepped with the GIL released,
// the levels at the output times kept, Ctrl-C honoured between steps.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "core/run_data.h"
#include "hydraulics/kernels.h"
#include "run/prepared_run.h"
#include "run/stability.h"
#include "run/stepping_run.h"

namespace floodwave::python {

namespace py = pybind11;

struct EnvelopeResult {
  py::object Q, H, U, tQ, tH;
};

struct RunResult {
  py::object time, x, Q, H, U;
  std::string ending;
  float last_time = 0;
  EnvelopeResult envelope;
  py::object arrival;
  float Qo = 0, Uo = 0, Co = 0, DX = 0, DT = 0, DTMAX = 0, TMAX = 0;
  std::int32_t NN = 0, NDIV = 0, NFREQ = 0;
  py::object stations = py::none();
  py::list refused;
  py::object suspect = py::none();
  py::object stability = py::none();
  std::string kernel;
};

// The kernel the module computes with, chosen when it is imported.
const Kernel& ModuleKernel();

// The arguments of floodwave.run and floodwave.Simulation checked and
// prepared by the run layer; raises ValueError with its refusal.
run::PreparedRun Prepare(const run::Answers& answers);

// How a run ended, by the companions' names.
std::string EndingOf(Advance status);

// The distance of every node from the upstream end
// (output_times/node_distance.h).
py::object NodeDistances(const RunData& run);

EnvelopeResult EnvelopeOf(const run::SteppingRun& run);

// The time-step limits of the channel, grid and inflow of floodwave.run's
// arguments; raises ValueError as Prepare does.
run::StepLimits Limits(double B, double m, double Jf, double n, double hn, double LT, double TPEAK,
                       double QMAX, double TDECAY, std::int64_t NDIV);

// The time-step limits of a run as floodwave.StableDT.
py::object StableDT(const run::StepLimits& limits);

// Runs `run` (checked) to its end. Raises ValueError before allocating when
// the kept levels would pass max_bytes, KeyboardInterrupt on Ctrl-C. A run
// that oscillated or stopped on a value that is not a number says so in
// `suspect` and `stability`, and warns once (RuntimeWarning) naming the
// safe step.
RunResult Execute(const RunData& run, float DTMAX, std::int64_t max_bytes);

void BindRun(py::module_& m);

}  // namespace floodwave::python
