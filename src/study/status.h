// floodwave-study status: where each run of a study stands, counted by
// state, and the commands that run just what is left (a jobs list for GNU
// parallel, sbatch lines for the study's Slurm array). It reads the study
// and changes nothing in it.
#pragma once

#include <filesystem>
#include <ostream>

namespace floodwave::study {

enum class StatusOutput {
  kReport,      // the counts, the unfinished runs by state, the commands
  kJobsList,    // only the lines of jobs.txt that hold an unfinished run
  kSbatchList,  // only the sbatch lines that run them on Slurm
};

// kExitOk when nothing is left to run (every run done, suspect or refused),
// kExitRunsLeft when runs are missing, interrupted or running,
// kExitOnlyFailed when only failed runs are left; kExitBadInput when the
// directory is not a prepared study.
int Status(const std::filesystem::path& dir, StatusOutput output, std::ostream& out, std::ostream& err);

}  // namespace floodwave::study
