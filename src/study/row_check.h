// One row of a study held against the dialogue: each cell read as the
// program reads that answer (its own free-format reader, one line per
// answer), then checked and prepared by the run layer (run/prepared_run.h),
// with the dialogue's own checks in the order it makes them. The first
// answer the dialogue would refuse refuses the row: fed to the program,
// every later answer would shift by a line. Answers that describe no
// channel are run as the program runs them (the study marks the result).
#pragma once

#include <optional>
#include <string>

#include "core/run_data.h"
#include "run/prepared_run.h"
#include "study/answer_columns.h"

namespace floodwave::study {

struct Refusal {
  Column column;
  std::string reason;
};

struct CheckedRow {
  RunData run;                       // the answers as the program holds them
  float DTMAX = 0;                   // the Courant limit the dialogue shows
  std::optional<float> DT_FRACTION;  // when DT came from a fraction
  std::optional<Refusal> refusal;    // the first refused answer, if any
};

CheckedRow CheckRow(const RowCells& cells);

// How an answer is written for the program: the shortest decimal that
// reads back as exactly the value held.
using run::Shortest;

}  // namespace floodwave::study
