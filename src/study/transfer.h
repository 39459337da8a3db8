// A study run on hosts that do not see its directory: GNU parallel gets the
// run directories themselves, relative to the study's, and hands each to a
// host with them (rsync into a working directory of the job's own under
// ~/.parallel/tmp), runs floodwave-study's job there, brings the directory
// back in place of the one it sent, and removes the working directory, so
// that nothing stays on the host (DIALOG.DAT and the results included).
// The lines of jobs.txt stay the unit of work: a batch of K runs is one
// job of K directories.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace floodwave::study {

// A line of the jobs list as prepare writes it.
struct JobsLine {
  bool summary = false;           // the runs write their summaries (--plot)
  std::vector<std::string> runs;  // run directories, relative to the study's: runs/NNNNN
};

// The lines of `text`, the jobs list of the study in `dir` (absolute).
// Nothing, with `problem` ("LINE: what"), when a line is not one prepare
// writes or the lines are not batches of one size (the last one shorter).
std::optional<std::vector<JobsLine>> ReadJobsList(std::string_view text, const std::filesystem::path& dir,
                                                  std::string& problem);

// The study a jobs list names when it is not the one in `dir` (absolute):
// an earlier version wrote each run's absolute path, which a copied or
// moved study still holds. Nothing for a list of relative paths.
std::optional<std::filesystem::path> PreparedElsewhere(std::string_view text,
                                                       const std::filesystem::path& dir);

// The jobs list `text` with each run directory relative to the study
// (runs/NNNNN), whatever study it named; nothing, with `problem`, when a
// line is not one prepare writes.
std::optional<std::string> RelativeJobsList(std::string_view text, std::string& problem);

struct TransferPlan {
  std::string input;                   // one run directory a line, in the list's order
  std::vector<std::string> arguments;  // for GNU parallel, the command last
};

// What GNU parallel is given to run `lines` on hosts without the study's
// directory, started in that directory. The hosts run `remote_study`
// (floodwave-study by name, found on their PATH, unless a path is given),
// which finds floodwave and floodwave-plot beside itself or on PATH.
// Without `remote` logins parallel runs every job here, in the study's
// directory, and transfers nothing (parallel would run a local job in the
// job's own working directory too, where its runs are not: this machine is
// never one login among remote ones).
TransferPlan PlanTransfer(const std::vector<JobsLine>& lines, const std::string& remote_study, bool remote);

}  // namespace floodwave::study
