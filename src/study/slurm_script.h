// The Slurm side of a study: the array script prepare writes, which runs
// the whole jobs list in one submission whatever the cluster's MaxArraySize,
// and the array indexes that run chosen lines of it again.
//
// The array has `size` tasks, indexes 1 to size; task I runs lines I,
// I + size, I + 2 size, ... of jobs.txt, one after the other. A study of
// at most `size` lines is one line per task.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace floodwave::study {

// Slurm's default MaxArraySize is 1001 (indexes 0 to 1000): without an
// array size of the user's, the array has at most this many tasks.
inline constexpr std::size_t kSlurmArrayMax = 1000;
// Where the tasks' logs go, inside the study directory.
inline constexpr std::string_view kSlurmLogDir = "slurm";

struct SlurmArray {
  std::size_t lines = 0;                 // of the jobs list
  std::size_t size = 0;                  // tasks of the array
  std::optional<std::size_t> throttle;   // tasks at once (the array's %N)
  std::vector<std::string> options;      // each an #SBATCH line
};

// The array's size: the user's, else the study's up to kSlurmArrayMax, and
// never more than the lines (a task without a line would do nothing).
std::size_t ArraySize(std::size_t lines, std::optional<std::size_t> asked);

// The index of the task that runs `line` (from 1).
std::size_t ArrayIndexOf(std::size_t line, std::size_t size);

// Why an #SBATCH option is refused, or nothing: it must be one option
// (starting with "-") on one line, and leave the array to the script.
std::optional<std::string> SbatchOptionProblem(std::string_view option);

// The array script of a study whose jobs list is `jobs` (absolute). It
// checks its array index before it reads the list (exit status 2 and the
// command that submits the study), runs its lines, skipping none, and ends
// with 1 when one of them failed.
std::string SlurmScript(const std::filesystem::path& jobs, const SlurmArray& array);

// "--array=1-5%2" and the like: the indexes, sorted, without repeats, as
// ranges; the throttle after them.
std::string ArrayOption(const std::vector<std::size_t>& indexes, std::optional<std::size_t> throttle);

// The sbatch commands that run these indexes of the script's array: one,
// or several when the list of indexes would make a command line too long.
std::vector<std::string> SbatchLines(const std::filesystem::path& script,
                                     const std::vector<std::size_t>& indexes,
                                     std::optional<std::size_t> throttle);

// The size and throttle of the array a script declares (its "#SBATCH
// --array=1-N[%T]" line); nothing when it declares none.
std::optional<SlurmArray> DeclaredArray(std::string_view script);

}  // namespace floodwave::study
