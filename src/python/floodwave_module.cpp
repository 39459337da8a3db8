// The Python module floodwave: the program's computation called in-process
// (floodwave.run, floodwave.Simulation) and its results files read back
// (floodwave.read_results). An adapter on the libraries of the program and
// of its companions: it computes nothing of its own.
#include <pybind11/pybind11.h>

#include "python/results_binding.h"
#include "python/run_binding.h"
#include "python/simulation_binding.h"

#ifndef FLOODWAVE_VERSION
#error "FLOODWAVE_VERSION is the project's version, given by the build"
#endif

namespace py = pybind11;

PYBIND11_MODULE(floodwave, m) {
  m.doc() = R"(floodwave: a flood wave along a prismatic trapezoidal channel, in Python.

The program's own computation, called in this process: the same scheme,
the same kernels, the same single-precision values as the program writes.

    run(...)            one run; the levels at the output times as numpy
                        arrays over every node, the envelope of maxima and
                        the arrival time of the wave at every node
    Simulation(...)     the same run stepped from Python, a level at a time
    read_results(path)  a results file of the program read back
    __version__         the version of floodwave this module belongs to
    kernel              the time-step kernel in use (FLOODWAVE_KERNEL, read
                        when the module is imported, forces one by its name
                        as it does for the program)

Times in s, lengths in m, discharges in m3/s, velocities in m/s. Node k of
the program (1 to NN) is index k - 1 of every per-node array.)";
  m.attr("__version__") = FLOODWAVE_VERSION;
  m.attr("kernel") = floodwave::python::ModuleKernel().name;
  floodwave::python::BindRun(m);
  floodwave::python::BindSimulation(m);
  floodwave::python::BindReadResults(m);
}
