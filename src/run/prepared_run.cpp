/*
 * Turns the dialogue's named answers into a RunData with its derived values, checking them in the
 * dialogue's order: channel, division, time step, duration, stations, then output frequency. Each
 * answer is rounded to float before it is checked, so every check and derived value sees what the
 * program stores. The first failing check returns at once, with the run filled only up to that
 * answer and the refusal set. Shown and Shortest build the value texts that refusals quote.
 */
#include "run/prepared_run.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "answer_rules/answer_checks.h"
#include "answer_rules/channel_fault.h"
#include "answer_rules/derived_values.h"

namespace floodwave::run {
namespace {

// Indexed by station, so a refusal names the exact station, while the question it points at stays
// NSTAT1 (index 0), since the three are asked together.
constexpr std::array<std::string_view, 3> kStationNames = {"NSTAT1", "NSTAT2", "NSTAT3"};

std::string Shown(std::int64_t value) { return std::to_string(value); }
// Goes through Shortest, so a refused float is quoted as a text that reads back as exactly the
// stored value.
std::string Shown(float value) { return Shortest(value); }
std::string Shown(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

bool Fits32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::string Shortest(float value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

PreparedRun PrepareRun(const Answers& answers, NoChannel no_channel) {
  PreparedRun prepared;
  RunData& run = prepared.run;
  // refuse stores the refusal in prepared and returns a copy of it. Every early return goes
  // through refuse or refuse_answer, so later fields of the run keep their defaults.
  const auto refuse = [&prepared](std::string_view answer, std::string_view question, std::string reason) {
    prepared.refusal = Refusal{answer, question, std::move(reason)};
    return prepared;
  };
  const auto refuse_answer = [&refuse](std::string_view answer, std::string reason) {
    return refuse(answer, answer, std::move(reason));
  };

  // The channel and the hydrograph: the dialogue reads them and never
  // checks their range.
  run.B = static_cast<float>(answers.B);
  run.m = static_cast<float>(answers.m);
  run.Jf = static_cast<float>(answers.Jf);
  run.n = static_cast<float>(answers.n);
  run.hn = static_cast<float>(answers.hn);
  run.LT = static_cast<float>(answers.LT);
  run.TPEAK = static_cast<float>(answers.TPEAK);
  run.QMAX = static_cast<float>(answers.QMAX);
  run.TDECAY = static_cast<float>(answers.TDECAY);
  // With kRun, the channel is not checked here, and the uniform flow below is computed from
  // whatever values arrived.
  if (no_channel == NoChannel::kRefuse) {
    if (std::string fault = ChannelFault(run); !fault.empty()) {
      return refuse({}, {}, fault + ": the answers describe no channel");
    }
  }
  const UniformFlowAtHn uniform = ComputeUniformFlow(run.B, run.m, run.Jf, run.n, run.hn);
  run.Qo = uniform.Qo;
  run.Uo = uniform.Uo;

  // The division ("N", then NDIV; MAXDIV is its preset).
  if (answers.NDIV < 1 || answers.NDIV > MAXDIV ||
      CheckNDIV(static_cast<std::int32_t>(answers.NDIV)) != AnswerCheck::kAccepted) {
    return refuse_answer("NDIV",
                         "NDIV " + Shown(answers.NDIV) + " is not from 1 to " + Shown(std::int64_t{MAXDIV}));
  }
  // This cast is exact. The range test short-circuits before CheckNDIV's own cast, which would
  // otherwise wrap a value such as 4294967297 to 1.
  run.NDIV = static_cast<std::int32_t>(answers.NDIV);
  const SpaceDivision division = ComputeSpaceStep(run.LT, run.NDIV);
  run.DX = division.DX;
  run.NN = division.NN;

  // The time step under its Courant limit (DTMAX is its preset).
  const TimeStepLimit limit = ComputeDTMAX(run.DX, run.Uo, run.hn);
  run.Co = limit.Co;
  prepared.DTMAX = limit.DTMAX;
  // DT starts at DTMAX, the dialogue's preset, and keeps it unless DT or DT_FRACTION is given.
  run.DT = limit.DTMAX;
  if (answers.DT && answers.DT_FRACTION) {
    return refuse_answer("DT", "give DT or DT_FRACTION, not both");
  }
  // The answer that any time-step refusal names.
  const std::string_view step = answers.DT_FRACTION ? "DT_FRACTION" : "DT";
  std::string dt_text;
  if (answers.DT_FRACTION) {
    const float fraction = static_cast<float>(*answers.DT_FRACTION);
    prepared.DT_FRACTION = fraction;
    // The product of two floats is exact in double and is rounded once. For example, a fraction of
    // 0.5 with a DTMAX of 3.0 gives exactly 1.5.
    run.DT = static_cast<float>(static_cast<double>(fraction) * static_cast<double>(limit.DTMAX));
    dt_text = "DT " + Shown(run.DT) + " (DT_FRACTION " + Shown(fraction) + " of DTMAX)";
  } else if (answers.DT) {
    run.DT = static_cast<float>(*answers.DT);
    dt_text = "DT " + Shown(run.DT);
  } else {
    dt_text = "DT = DTMAX " + Shown(run.DT);
  }
  if (const AnswerCheck check = CheckDT(run.DT, limit.DTMAX); check != AnswerCheck::kAccepted) {
    // A limit not above zero refuses every time step: the dialogue would
    // ask for DT until its input ends. Named by its cause where the cause is
    // an answer.
    if (limit.DTMAX <= 0 && !(run.LT > 0)) {
      // An LT that is not above zero, NaN included through the negated test, is blamed for the
      // zero limit. The question asked again is still the step.
      return refuse("LT", step,
                    "LT " + Shown(run.LT) + " is not above zero: DTMAX is " + Shown(limit.DTMAX) +
                        " and no time step can be accepted");
    }
    if (limit.DTMAX <= 0) {
      return refuse_answer(step, "DTMAX " + Shown(limit.DTMAX) + " (DX " + Shown(run.DX) + ", Uo " +
                                     Shown(run.Uo) + ") is not above zero: no time step can be accepted");
    }
    // Finiteness is tested first because a NaN DT would also fail the "above zero" test and get
    // the wrong reason. A positive infinity passes that test and lands here.
    if (check == AnswerCheck::kNotFinite) return refuse_answer(step, dt_text + " is not a finite number");
    if (!(run.DT > 0)) return refuse_answer(step, dt_text + " is not above zero");
    return refuse_answer(step, dt_text + " is above DTMAX " + Shown(limit.DTMAX) + " (the Courant limit)");
  }

  // The duration.
  run.TMAX = static_cast<float>(answers.TMAX);
  // Any result other than kAccepted or kNotFinite is reported as a duration shorter than the step.
  switch (CheckTMAX(run.TMAX, run.DT)) {
    case AnswerCheck::kAccepted: break;
    case AnswerCheck::kNotFinite:
      return refuse_answer("TMAX", "TMAX " + Shown(run.TMAX) + " is not a finite number");
    default:
      return refuse_answer("TMAX", "TMAX " + Shown(run.TMAX) + " is shorter than the time step " + dt_text);
  }

  // The three stations, one question, each a node.
  if (answers.NSTAT) {
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int64_t node = (*answers.NSTAT)[k];
      // The first pass stores all three stations before any is checked, so a refused run still
      // carries them. A node outside 32 bits is stored as zero.
      run.NSTAT[k] = Fits32(node) ? static_cast<std::int32_t>(node) : 0;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int64_t node = (*answers.NSTAT)[k];
      // Each station is checked alone, with 1 in the other two places.
      if (!Fits32(node) || CheckStations({run.NSTAT[k], 1, 1}, run.NN) != AnswerCheck::kAccepted) {
        return refuse(kStationNames[k], kStationNames[0],
                      "station " + Shown(node) + " is not a node from 1 to " + Shown(std::int64_t{run.NN}));
      }
    }
  }

  // The output frequency.
  const std::string nfreq_text = "NFREQ " + Shown(answers.NFREQ);
  // Below 1 is tested before the 32-bit fit, so a negative NFREQ is refused as too small rather
  // than too large.
  if (answers.NFREQ < 1) return refuse_answer("NFREQ", nfreq_text + " is below 1");
  if (!Fits32(answers.NFREQ)) {
    return refuse_answer("NFREQ", nfreq_text + " is above 2147483647, the largest the program reads");
  }
  run.NFREQ = static_cast<std::int32_t>(answers.NFREQ);
  if (CheckNFREQ(run.NFREQ, run.TMAX, run.DT) != AnswerCheck::kAccepted) {
    // The ratio is taken in double. For example, a TMAX of 100 with a DT of 0.3f shows about
    // 333.333.
    const double steps = static_cast<double>(run.TMAX) / static_cast<double>(run.DT);
    return refuse_answer("NFREQ", nfreq_text + " is above TMAX / DT = " + Shown(steps));
  }
  return prepared;
}

}  // namespace floodwave::run
