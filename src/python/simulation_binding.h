// floodwave.Simulation: a run stepped from Python, one level per iteration,
// its current level seen through read-only numpy views.
#pragma once

#include <pybind11/pybind11.h>

namespace floodwave::python {

void BindSimulation(pybind11::module_& m);

}  // namespace floodwave::python
