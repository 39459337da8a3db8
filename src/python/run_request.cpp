/*
 * Turns a RunRequest into a PreparedRun by storing each answer as the float the run keeps,
 * deriving the uniform flow, space step and Courant limit from those floats, and checking the
 * answers in the dialogue's order: channel, NDIV, DT, TMAX, NFREQ. The first check that fails
 * returns the run as filled so far, with the refusal text set. The fields of later answers are
 * left as they were.
 */
#include "python/run_request.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "answer_rules/answer_checks.h"
#include "answer_rules/channel_fault.h"
#include "answer_rules/derived_values.h"
#include "core/build_constants.h"

namespace floodwave::python {
namespace {

// std::to_chars without a precision writes the shortest text that reads back as the same double,
// and 32 characters hold any such form. NaN is spelled out as "nan" here.
std::string Shown(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string Shown(float value) { return Shown(static_cast<double>(value)); }

}  // namespace

PreparedRun PrepareRun(const RunRequest& request) {
  PreparedRun prepared;
  RunData& run = prepared.run;
  // Each check can end with one return statement; the lambda returns prepared by value, with the
  // reason set.
  const auto refuse = [&prepared](std::string reason) {
    prepared.refusal = std::move(reason);
    return prepared;
  };
  // Every answer is narrowed before any derivation or check, so each rule judges the value the run
  // will hold.
  run.B = static_cast<float>(request.B);
  run.m = static_cast<float>(request.m);
  run.Jf = static_cast<float>(request.Jf);
  run.n = static_cast<float>(request.n);
  run.hn = static_cast<float>(request.hn);
  run.LT = static_cast<float>(request.LT);
  run.TPEAK = static_cast<float>(request.TPEAK);
  run.QMAX = static_cast<float>(request.QMAX);
  run.TDECAY = static_cast<float>(request.TDECAY);
  if (std::string fault = ChannelFault(run); !fault.empty()) {
    return refuse(fault + ": the answers describe no channel");
  }
  const UniformFlowAtHn uniform = ComputeUniformFlow(run.B, run.m, run.Jf, run.n, run.hn);
  run.Qo = uniform.Qo;
  run.Uo = uniform.Uo;

  // The range test runs on the 64-bit value before narrowing, so a huge NDIV cannot wrap into
  // range as an int32.
  if (request.NDIV < 1 || request.NDIV > MAXDIV ||
      CheckNDIV(static_cast<std::int32_t>(request.NDIV)) != AnswerCheck::kAccepted) {
    return refuse("NDIV " + std::to_string(request.NDIV) + " is not from 1 to " +
                  std::to_string(MAXDIV));
  }
  run.NDIV = static_cast<std::int32_t>(request.NDIV);
  const SpaceDivision division = ComputeSpaceStep(run.LT, run.NDIV);
  run.DX = division.DX;
  run.NN = division.NN;

  // DT starts at DTMAX. prepared.DTMAX keeps the limit for callers even when DT is replaced below.
  const TimeStepLimit limit = ComputeDTMAX(run.DX, run.Uo, run.hn);
  run.Co = limit.Co;
  prepared.DTMAX = limit.DTMAX;
  run.DT = limit.DTMAX;
  std::string dt_text = "DT";
  // Both given is refused before either one is used.
  if (request.DT && request.DT_FRACTION) return refuse("give DT or DT_FRACTION, not both");
  if (request.DT_FRACTION) {
    const float fraction = static_cast<float>(*request.DT_FRACTION);
    // The product is formed in double and rounded to float once. For example, a fraction of 0.5
    // and a DTMAX of 12 give a DT of 6.
    run.DT = static_cast<float>(static_cast<double>(fraction) * static_cast<double>(limit.DTMAX));
    dt_text = "DT " + Shown(run.DT) + " (DT_FRACTION " + Shown(fraction) + " of DTMAX)";
  } else if (request.DT) {
    run.DT = static_cast<float>(*request.DT);
    dt_text = "DT " + Shown(run.DT);
  } else {
    dt_text = "DT = DTMAX " + Shown(run.DT);
  }
  switch (CheckDT(run.DT, limit.DTMAX)) {
    case AnswerCheck::kAccepted:
      break;
    case AnswerCheck::kNotFinite:
      return refuse(dt_text + " is not a finite number");
    default:
      // NaN was already refused as not finite, so any other refusal is either DT <= 0 or DT above
      // DTMAX.
      if (!(run.DT > 0)) return refuse(dt_text + " is not above zero");
      return refuse(dt_text + " is above DTMAX " + Shown(limit.DTMAX) +
                    ", the largest stable time step (Courant)");
  }

  run.TMAX = static_cast<float>(request.TMAX);
  switch (CheckTMAX(run.TMAX, run.DT)) {
    case AnswerCheck::kAccepted:
      break;
    case AnswerCheck::kNotFinite:
      return refuse("TMAX " + Shown(run.TMAX) + " is not a finite number");
    default:
      return refuse("TMAX " + Shown(run.TMAX) + " is shorter than the time step " + dt_text);
  }

  // This is the bound for NFREQ, computed in double. TMAX 20000 with DT 12.5 gives 1600 steps, so
  // an NFREQ of 1601 is refused.
  const double steps = static_cast<double>(run.TMAX) / static_cast<double>(run.DT);
  if (request.NFREQ < 1) return refuse("NFREQ " + std::to_string(request.NFREQ) + " is below 1");
  // Both limits are tested on the 64-bit value before it is narrowed to int32.
  if (request.NFREQ > INT32_MAX) {
    return refuse("NFREQ " + std::to_string(request.NFREQ) + " is above 2147483647, the largest the program reads");
  }
  if (static_cast<double>(request.NFREQ) > steps) {
    return refuse("NFREQ " + std::to_string(request.NFREQ) + " is above TMAX / DT = " + Shown(steps));
  }
  run.NFREQ = static_cast<std::int32_t>(request.NFREQ);
  // The narrowed value then goes through the dialogue's own NFREQ rule.
  if (CheckNFREQ(run.NFREQ, run.TMAX, run.DT) != AnswerCheck::kAccepted) {
    return refuse("NFREQ " + std::to_string(request.NFREQ) + " is above TMAX / DT = " + Shown(steps));
  }
  return prepared;
}

}  // namespace floodwave::python
