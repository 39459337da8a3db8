// The answers file of one run: the dialogue's answers, one per line, in the
// order it asks them, each written as the value the program will hold (so
// that it reads back exactly), the division always given as "N" and NDIV,
// the results file always named kResultsName, and a last empty line: a run
// stopped by a run check waits for one line before it ends.
#pragma once

#include <string>
#include <string_view>

#include "core/run_data.h"

namespace floodwave::study {

inline constexpr std::string_view kResultsName = "RESULTS.RES";

std::string AnswersText(const RunData& run);

// A value as a plain decimal ("0.0005", "200000", not "5e-04", "2e+05"),
// with the fewest digits that read back as the same float; with an
// exponent only where a plain decimal would run long.
std::string PlainDecimal(float value);

}  // namespace floodwave::study
