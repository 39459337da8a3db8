// The arguments of floodwave.run turned into the run data the program
// would hold for the same answers: each value rounded to single precision
// as the program stores it, the derived values from the dialogue's own
// functions, and the dialogue's own checks, in the order it makes them.
// Plain C++, no Python: the binding turns a refusal into ValueError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/run_data.h"

namespace floodwave::python {

struct RunRequest {
  double B = 0, m = 0, Jf = 0, n = 0, hn = 0, LT = 0;
  double TPEAK = 0, QMAX = 0, TDECAY = 0, TMAX = 0;
  std::int64_t NDIV = 100;
  std::optional<double> DT;           // none: the largest stable step, DTMAX
  std::optional<double> DT_FRACTION;  // DT = <DT_FRACTION * DTMAX>
  std::int64_t NFREQ = 1;
};

struct PreparedRun {
  RunData run;         // the stations are left at zero
  float DTMAX = 0;     // the Courant limit the dialogue shows
  std::string refusal; // empty when every answer is accepted
};

// Refuses, naming the parameter and the rule, what the dialogue would ask
// again for (NDIV, DT above DTMAX, TMAX, NFREQ), DT beside DT_FRACTION, and
// answers that describe no channel (answer_rules/channel_fault.h).
PreparedRun PrepareRun(const RunRequest& request);

}  // namespace floodwave::python
