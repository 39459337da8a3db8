// The road from named answers to a run: the answers by the names of the
// dialogue's values (the names of a study table's columns and of
// floodwave.run's arguments), each rounded to single precision as the
// program stores it, the derived values from the dialogue's own functions
// (answer_rules/derived_values.h) and the dialogue's own checks, in the
// order it makes them. One set of refusal texts for every front end: a
// refusal names the answer and the rule it breaks.
//
// DT_FRACTION, in place of DT, gives
//   DT = <DT_FRACTION * DTMAX>
// the float nearest to that fraction of the Courant limit (the product of
// two floats is exact in double, so it is rounded once).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/build_constants.h"
#include "core/run_data.h"

namespace floodwave::run {

// The answers, wide enough for any front end: a float answer arrives as a
// double and is rounded once, an integer answer as 64 bits and is refused
// when the program could not read it.
struct Answers {
  double B = 0, m = 0, Jf = 0, n = 0, hn = 0, LT = 0;  // the channel
  double TPEAK = 0, QMAX = 0, TDECAY = 0;              // the inflow hydrograph
  std::int64_t NDIV = MAXDIV;
  std::optional<double> DT;           // none: DTMAX, the dialogue's preset
  std::optional<double> DT_FRACTION;  // DT = <DT_FRACTION * DTMAX>
  double TMAX = 0;
  // NSTAT1, NSTAT2, NSTAT3; none for a run that writes no results file,
  // whose stations are left at zero.
  std::optional<std::array<std::int64_t, 3>> NSTAT;
  std::int64_t NFREQ = 1;
};

struct Refusal {
  // The answer to change, by its name ("LT", "DT_FRACTION", "NSTAT2");
  // empty when the channel answers together describe no channel.
  std::string_view answer;
  // The answer whose question the dialogue would ask again, by its name:
  // the same but for an LT that leaves no time step to accept (the dialogue
  // then asks for DT until its input ends), and the three stations, which
  // are one question (NSTAT1).
  std::string_view question;
  std::string reason;
};

struct PreparedRun {
  RunData run;                       // the stations as given, else zero
  float DTMAX = 0;                   // the Courant limit the dialogue shows
  std::optional<float> DT_FRACTION;  // as held, when DT came from a fraction
  std::optional<Refusal> refusal;    // the first refused answer, if any
};

// What to do with answers that describe no channel
// (answer_rules/channel_fault.h): the program runs them (a study follows
// the program), or a caller of the computation refuses them before
// anything else.
enum class NoChannel { kRun, kRefuse };

PreparedRun PrepareRun(const Answers& answers, NoChannel no_channel);

// The shortest decimal that reads back as exactly `value` ("inf", "-inf",
// "nan" for the others, as the free-format reader takes them): how a
// refusal shows a value, and how an answer is written for the program.
std::string Shortest(float value);

}  // namespace floodwave::run
