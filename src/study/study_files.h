// The files of a study directory, and the texts prepare writes there that
// are not answers: the jobs list, the Slurm script, and the list of rows.
#pragma once

#include <cstddef>
#include <filesystem>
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
inline constexpr std::string_view kStudyCsvName = "study.csv";
inline constexpr std::string_view kStudySvgName = "study.svg";
inline constexpr std::string_view kStudyWideName = "study-wide.csv";

// Slurm's default MaxArraySize is 1001 (indexes 0 to 1000): an array runs
// indexes 1 to kSlurmArrayMax at most, and larger studies are submitted as
// several arrays with offsets.
inline constexpr std::size_t kSlurmArrayMax = 1000;

// The name of a run's directory: its row number, zero-padded to `width`.
std::string RunName(std::size_t row, std::size_t width);
// The padding for a table of `rows` rows: at least five digits.
std::size_t RunNameWidth(std::size_t rows);

// `text` as one word of the POSIX shell.
std::string ShellWord(std::string_view text);

// The Slurm array script for a study whose jobs list is `jobs` (absolute)
// and holds `count` lines. It checks its array index and offset before it
// reads the list, and refuses a line outside it naming the exact sbatch
// commands for the study (exit status 2).
std::string SlurmScript(const std::filesystem::path& jobs, std::size_t count);

// The sbatch commands that submit every line of a jobs list of `count`
// lines, one array per kSlurmArrayMax lines.
std::string SbatchCommands(const std::filesystem::path& script, std::size_t count);

}  // namespace floodwave::study
