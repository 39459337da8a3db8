// One row of a study held against the dialogue: each cell read as the
// program reads that answer (its own free-format reader, one line per
// answer), then checked with the program's own checks in the order the
// dialogue makes them. The first answer the dialogue would refuse refuses
// the row: fed to the program, every later answer would shift by a line.
//
// DT_FRACTION, in place of DT, is read as a real answer and gives
//   DT = <DT_FRACTION * DTMAX>
// with DTMAX derived by the dialogue's own functions (answer_rules/
// derived_values.h: Uo from Manning's relation at hn, DX = <LT / NDIV>):
// the float nearest to that fraction of the largest stable time step (the
// product of two floats is exact in double, so it is rounded once).
#pragma once

#include <optional>
#include <string>

#include "core/run_data.h"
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

// The shortest decimal that reads back as exactly `value` ("inf", "-inf",
// "nan" for the others, as the free-format reader takes them).
std::string Shortest(float value);

}  // namespace floodwave::study
