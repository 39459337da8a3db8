/*
 * Single dialogue answers are checked by stateless predicates, each returning kAccepted or the
 * first AnswerCheck it fails; CheckTMAX and CheckNFREQ expect the DT that CheckDT already
 * accepted.
 */
#include "answer_rules/answer_checks.h"

#include <cmath>

#include "core/build_constants.h"

namespace floodwave {

bool AsksOtherDivision(char answer) { return answer == 'N' || answer == 'n'; }

AnswerCheck CheckNDIV(std::int32_t NDIV) {
  if (NDIV <= 0 || NDIV > MAXDIV) return AnswerCheck::kOutOfRange;
  return AnswerCheck::kAccepted;
}

AnswerCheck CheckDT(float DT, float DTMAX) {
  // A NaN fails both comparisons below and would be accepted, so finiteness is tested first.
  if (!std::isfinite(DT)) return AnswerCheck::kNotFinite;
  if (DT <= 0 || DT > DTMAX) return AnswerCheck::kOutOfRange;
  return AnswerCheck::kAccepted;
}

AnswerCheck CheckTMAX(float TMAX, float DT) {
  if (!std::isfinite(TMAX)) return AnswerCheck::kNotFinite;
  if (DT > TMAX) return AnswerCheck::kShorterThanStep;
  return AnswerCheck::kAccepted;
}

AnswerCheck CheckStations(const std::array<std::int32_t, 3>& NSTAT, std::int32_t NN) {
  for (const std::int32_t node : NSTAT) {
    if (node < 1 || node > NN) return AnswerCheck::kOutOfRange;
  }
  return AnswerCheck::kAccepted;
}

AnswerCheck CheckNFREQ(std::int32_t NFREQ, float TMAX, float DT) {
  if (NFREQ <= 0) return AnswerCheck::kOutOfRange;
  const double steps = static_cast<double>(TMAX) / static_cast<double>(DT);
  // Example: TMAX 100 and DT 0.3 give 333.33 steps, so NFREQ 333 passes and 334 is refused.
  if (static_cast<double>(NFREQ) > steps) return AnswerCheck::kFewerSteps;
  return AnswerCheck::kAccepted;
}

}  // namespace floodwave
