// run: the study's jobs list handed to GNU parallel. Without another option
// floodwave-study becomes parallel (its exit status is the run's); with
// --transfer, parallel gets the run directories to send to hosts that do
// not see the study's directory (transfer.h); with --keep-summaries it
// waits for parallel and then reduces every finished run to its summary.
// Over ssh logins, a study whose lines hold one run each is told, in one
// line, how many runs to a line would share the measured cost of a login.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace floodwave::study {

struct RunOptions {
  std::filesystem::path dir;  // absolute
  std::optional<std::string> jobs;
  bool resume_failed = false;
  bool transfer = false;
  std::optional<std::string> remote_study;  // floodwave-study on the hosts
  bool keep_summaries = false;
  std::vector<std::string> passed_on;  // to GNU parallel, as they are
};

// Returns only on failure, or parallel's exit status with --keep-summaries.
int RunStudy(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace floodwave::study
