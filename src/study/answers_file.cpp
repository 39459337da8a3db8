#include "study/answers_file.h"

#include "study/row_check.h"

namespace floodwave::study {

std::string AnswersText(const RunData& run) {
  std::string text;
  for (const float value : {run.B, run.m, run.Jf, run.n, run.hn, run.LT, run.TPEAK, run.QMAX,
                            run.TDECAY}) {
    text += Shortest(value) + "\n";
  }
  text += "N\n" + std::to_string(run.NDIV) + "\n";
  text += Shortest(run.DT) + "\n";
  text += Shortest(run.TMAX) + "\n";
  text += std::to_string(run.NSTAT[0]) + " " + std::to_string(run.NSTAT[1]) + " " +
          std::to_string(run.NSTAT[2]) + "\n";
  text += std::to_string(run.NFREQ) + "\n";
  text += std::string(kResultsName) + "\n";
  text += "\n";
  return text;
}

}  // namespace floodwave::study
