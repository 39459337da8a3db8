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
#include <vector>

namespace floodwave::study {

struct PrepareOptions {
  std::filesystem::path table;
  std::filesystem::path dir;
  std::optional<std::filesystem::path> defaults;
  std::optional<std::filesystem::path> program;  // floodwave
  std::optional<std::filesystem::path> plot;     // floodwave-plot, for the summaries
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

}  // namespace floodwave::study
