// One job of a study: runs the program in its run directory and records how
// it went. The directory is first cleared of everything but its answers, so
// that a rerun never meets the DIALOG.DAT or results of an earlier try; then
// the program runs there with the answers on its standard input (standard
// output and error to stdout.txt and stderr.txt), the summary program, if
// any, writes summary.csv, and status.csv is written last. No job touches
// another run's directory.
//
// A termination signal (from GNU parallel, Slurm or the user) is passed on
// to the program; the job still writes its status, then ends by the same
// signal.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace floodwave::study {

struct JobOptions {
  std::filesystem::path run_dir;  // one run; a line of the jobs list may name several
  std::filesystem::path program;
  std::optional<std::filesystem::path> summary_program;
};

// A job first locks its run directory (job.lock) and leaves it as it is,
// with exit status 0 and one line, when another job holds the lock or when
// status.csv already records a result: a scheduler that starts a job twice,
// or retries one, never has two programs in one directory nor redoes a run.
//
// Returns the job's exit status: 0 when the run gave a result (a normal
// end or a run check's stop) and its summary, if asked for, was written,
// or when it was skipped; 1 otherwise, so that GNU parallel's
// --resume-failed runs it again.
int RunJob(const JobOptions& options, std::ostream& err);

}  // namespace floodwave::study
