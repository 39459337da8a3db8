// The files of a study directory, and the texts prepare writes there that
// are not answers (the Slurm script has its own, slurm_script.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace floodwave::study {

// Written first into a study directory: what marks it as a study, whose
// files prepare --force may replace.
inline constexpr std::string_view kMarkerName = ".floodwave-study";
inline constexpr std::string_view kRunsDir = "runs";
inline constexpr std::string_view kJobsName = "jobs.txt";
inline constexpr std::string_view kSlurmName = "slurm-array.sh";
inline constexpr std::string_view kParametersName = "parameters.csv";
inline constexpr std::string_view kRefusedName = "refused.csv";
inline constexpr std::string_view kJobLogName = "joblog";
// Locked (flock) by run while its GNU parallel runs the study, and by every
// process parallel starts, which inherit it: a second run finds it taken.
// It holds the process id of the run that took it last; the system
// releases the lock of a process that died, so a file left behind stops
// nobody.
inline constexpr std::string_view kRunLockName = "run.lock";
inline constexpr std::string_view kStudyCsvName = "study.csv";
inline constexpr std::string_view kStudySvgName = "study.svg";
// Each run's line in jobs.txt (run,jobs_line): what status reruns by.
inline constexpr std::string_view kJobLinesName = "job-lines.csv";
inline constexpr std::string_view kStudyWideName = "study-wide.csv";

// The name of a run's directory: its row number, zero-padded to `width`.
std::string RunName(std::size_t row, std::size_t width);
// The padding for a table of `rows` rows: at least five digits.
std::size_t RunNameWidth(std::size_t rows);

// `text` as one word of the POSIX shell.
std::string ShellWord(std::string_view text);

}  // namespace floodwave::study
