// floodwave.read_results: a results file read back through the reader of
// floodwave-plot, with its errors.
#pragma once

#include <pybind11/pybind11.h>

namespace floodwave::python {

void BindReadResults(pybind11::module_& m);

}  // namespace floodwave::python
