// Whether the answers describe a channel at all. The program takes any
// number for the channel and the hydrograph and runs on: a negative
// roughness or depth, a channel with neither width nor side slope, or a
// NaN gives a file of NaN or of negative discharges that looks like a
// result. A program that calls the computation directly refuses such
// answers, and one that follows the program runs them and marks the run.
#pragma once

#include <string>

#include "core/run_data.h"

namespace floodwave {

// Every reason the channel answers of `run` (B, m, Jf, n, hn, LT and the
// hydrograph's TPEAK, QMAX, TDECAY) describe no channel, joined by "; ", or
// empty when they describe one: a depth, roughness, length or slope that is
// not above zero, a negative width or side slope, width and side slope both
// zero, a NaN or an infinity anywhere among them.
std::string ChannelFault(const RunData& run);

}  // namespace floodwave
