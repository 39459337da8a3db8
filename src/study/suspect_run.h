// Why a run that ended as a result may not be one. The program accepts a
// negative roughness or normal depth and runs on: it may stop, or end
// "normally" with negative discharges; a time step above the scheme's stable
// one makes it oscillate. The study keeps such a
// run and flags it with the reason, so that nobody takes its numbers for a
// result without looking.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace floodwave::study {

struct RunParameters {
  std::optional<double> n;   // the roughness, as the run was given it
  std::optional<double> hn;  // the normal depth
};

// The reasons, joined by "; ", or empty when there is none: a negative
// roughness or normal depth among the parameters; non-finite values or a
// negative depth at a station in the results file, or the scheme's
// oscillation in its discharges ("oscillating from 5820 s at station 2":
// the time step is above the scheme's stable one, and the values swing
// instead of following the wave; companion/wave_events.h finds it for the
// summary too). Where run --keep-summaries removed the results file, its
// check as the status file beside it recorded it, and the oscillation as
// the summary found it where that check is older than the search for it.
std::string SuspectReason(const RunParameters& parameters, const std::filesystem::path& results);

// The results file's part of that alone (what --keep-summaries records).
std::string ResultsSuspectReason(const std::filesystem::path& results);

}  // namespace floodwave::study
