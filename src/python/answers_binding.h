// floodwave.run_answers and floodwave.run_answers_text: an answers file
// replayed exactly as the program reads it at the console (the questions'
// own sequence, questions/answers_replay.h), then run as the program runs
// it.
#pragma once

#include <pybind11/pybind11.h>

namespace floodwave::python {

void BindRunAnswers(pybind11::module_& m);

}  // namespace floodwave::python
