/*
 * Every reason that a run's channel and hydrograph answers describe no channel is gathered into
 * one message. Each answer is checked against its row of a rule table, and then the width and side
 * slope are checked as a pair. An empty result means every check passed.
 */
#include "answer_rules/channel_fault.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace floodwave {
namespace {

// The shortest decimal that reads back as `value`.
std::string Shown(float value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void Add(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

}  // namespace

std::string ChannelFault(const RunData& run) {
  struct Answer {
    const char* name;
    const char* what;
    float value;
    bool positive;  // must be above zero
    bool signless;  // must not be below zero
  };
  // TPEAK, QMAX and TDECAY carry neither flag, so they are refused only when not finite.
  const Answer answers[] = {
      {"B", "bottom width", run.B, false, true},
      {"m", "side slope", run.m, false, true},
      {"Jf", "bottom slope", run.Jf, true, false},
      {"n", "roughness", run.n, true, false},
      {"hn", "uniform depth", run.hn, true, false},
      {"LT", "channel length", run.LT, true, false},
      {"TPEAK", "time to the peak", run.TPEAK, false, false},
      {"QMAX", "peak discharge", run.QMAX, false, false},
      {"TDECAY", "time of decay", run.TDECAY, false, false},
  };
  std::string reasons;
  for (const Answer& a : answers) {
    const std::string named = std::string(a.what) + " " + a.name + " = " + Shown(a.value);
    // The else chain gives at most one reason per answer, and non-finiteness is reported before
    // the sign rules.
    if (!std::isfinite(a.value)) {
      Add(reasons, named + " is not a finite number");
    } else if (a.positive && !(a.value > 0)) {
      Add(reasons, named + " is not above zero");
    } else if (a.signless && a.value < 0) {
      Add(reasons, named + " is negative");
    }
  }
  // Example: B = 0 and m = 0 each pass the signless check on their own, so only this line reports
  // a channel with neither width nor side slope.
  if (run.B == 0 && run.m == 0) Add(reasons, "bottom width B and side slope m are both zero");
  return reasons;
}

}  // namespace floodwave
