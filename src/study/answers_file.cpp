/*
 * Turns a run's data into the text fed to the program's dialogue: nine floats, then "N" and NDIV,
 * the step, the time span, the three stations, the frequency count and the results name, each on
 * its own line.
 */
#include "study/answers_file.h"

#include <charconv>
#include <cmath>

#include "study/row_check.h"

namespace floodwave::study {

std::string PlainDecimal(float value) {
  // Longest plain decimal written; a value beyond it (1e-30, 3e38) keeps
  // its exponent.
  constexpr std::ptrdiff_t kLongest = 24;
  if (!std::isfinite(value)) return Shortest(value);
  char text[64];
  const auto fixed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  // A fixed form of a tiny or huge float runs to dozens of digits, so past kLongest characters the
  // shortest form, with its exponent, is used. A buffer too small also lands here.
  if (fixed.ec != std::errc() || fixed.ptr - text > kLongest) return Shortest(value);
  return std::string(text, fixed.ptr);
}

std::string AnswersText(const RunData& run) {
  std::string text;
  // The order of this list is the order of the dialogue's questions. Moving one value shifts every
  // later answer.
  for (const float value : {run.B, run.m, run.Jf, run.n, run.hn, run.LT, run.TPEAK, run.QMAX, run.TDECAY}) {
    text += PlainDecimal(value) + "\n";
  }
  text += "N\n" + std::to_string(run.NDIV) + "\n";
  text += PlainDecimal(run.DT) + "\n";
  text += PlainDecimal(run.TMAX) + "\n";
  text += std::to_string(run.NSTAT[0]) + " " + std::to_string(run.NSTAT[1]) + " " +
          std::to_string(run.NSTAT[2]) + "\n";
  text += std::to_string(run.NFREQ) + "\n";
  text += std::string(kResultsName) + "\n";
  text += "\n";
  return text;
}

}  // namespace floodwave::study
