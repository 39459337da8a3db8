// The Slurm side of a study: the array script prepare writes, which runs
// the whole jobs list in one submission, and the array indexes that run
// chosen lines of it again.
//
// The script names the study's files relative to the study directory, its
// working directory (sbatch --chdir=DIR, or sbatch run in DIR), so that a
// copied or moved study runs where it is.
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
// array size of the user's, nor the cluster's own limit (prepare asks
// scontrol where sbatch is), the array has at most this many tasks.
inline constexpr std::size_t kSlurmArrayMax = 1000;
// Where the tasks' logs go, inside the study directory.
inline constexpr std::string_view kSlurmLogDir = "slurm";

struct SlurmArray {
  std::size_t lines = 0;                // of the jobs list
  std::size_t size = 0;                 // tasks of the array
  std::optional<std::size_t> throttle;  // tasks at once (the array's %N)
  std::vector<std::string> options;     // each an #SBATCH line
};

// The array's size: the user's, else the study's up to kSlurmArrayMax, and
// never more than the lines (a task without a line would do nothing).
std::size_t ArraySize(std::size_t lines, std::optional<std::size_t> asked);

// The index of the task that runs `line` (from 1).
std::size_t ArrayIndexOf(std::size_t line, std::size_t size);

// Why an #SBATCH option is refused, or nothing: it must be one option
// (starting with "-") on one line, and leave the array to the script.
std::optional<std::string> SbatchOptionProblem(std::string_view option);

// The array script of a study. It checks its working directory and its
// array index before it reads the jobs list (exit status 2 and how the
// study is submitted), runs its lines, skipping none, and ends with 1 when
// one of them failed.
std::string SlurmScript(const SlurmArray& array);

// An #SBATCH line's option as the user gave it, its value quoted when it
// holds a blank or a quote (sbatch splits the line at blanks outside quotes).
std::string SbatchDirective(std::string_view option);

// The command that submits the array script of the study in `dir`
// (absolute), with `array` ("--array=..."; empty: the script's own).
std::string SbatchCommand(const std::filesystem::path& dir, const std::string& array);

// "--array=1-5%2" and the like: the indexes, sorted, without repeats, as
// ranges; the throttle after them.
std::string ArrayOption(const std::vector<std::size_t>& indexes, std::optional<std::size_t> throttle);

// The sbatch commands that run these indexes of the array of the study in
// `dir` (absolute): one, or several when the list of indexes would make a
// command line too long.
std::vector<std::string> SbatchLines(const std::filesystem::path& dir,
                                     const std::vector<std::size_t>& indexes,
                                     std::optional<std::size_t> throttle);

// The size and throttle of the array a script declares (its "#SBATCH
// --array=1-N[%T]" line); nothing when it declares none.
std::optional<SlurmArray> DeclaredArray(std::string_view script);

}  // namespace floodwave::study
