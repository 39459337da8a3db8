// Prepares a study: reads the table (and its defaults), checks every row as
// the dialogue would, and writes one run directory with its answers file
// per accepted row, the jobs list, the Slurm script, the list of rows with
// their parameters and the refused rows. Nothing is created when the table
// is not one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace floodwave::study {

struct PrepareOptions {
  std::filesystem::path table;
  std::filesystem::path dir;
  std::optional<std::filesystem::path> defaults;
  std::optional<std::filesystem::path> program;  // floodwave
  std::optional<std::filesystem::path> plot;     // floodwave-plot, for the summaries
  bool no_summary = false;                       // no summary program, none looked for
  bool force = false;
  // Runs per line of the jobs list: a line's start costs GNU parallel a few
  // milliseconds, which a batch shares out.
  std::size_t batch = 1;
  // The Slurm array: its tasks (each runs every so many lines), how many
  // run at once, and options of the user's, each an #SBATCH line.
  std::optional<std::size_t> array_size;
  std::optional<std::size_t> throttle;
  std::vector<std::string> sbatch_options;
};

// 0 when prepared (refused rows included), 1 on bad input or when the
// directory cannot be written.
int Prepare(const PrepareOptions& options, std::ostream& out, std::ostream& err);

// prepare --again DIR: the jobs list and the Slurm script of a study an
// earlier version prepared (each run by its absolute path) written again
// with the runs relative to the study, wherever it is now; the runs and
// what they hold are kept. 0 when written, 1 otherwise.
int PrepareAgain(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

// Whether the jobs list `jobs_text` of the study in `dir` (absolute) runs
// this study's runs. When it names another study's (one an earlier version
// prepared, since copied or moved), says so on `err` with the command that
// prepares it again, and returns false.
bool PreparedHere(const std::filesystem::path& dir, std::string_view jobs_text, std::ostream& err);

}  // namespace floodwave::study
