// What the companion's tests share: the command run in the test's own
// process, programs run as child processes through the tests' one launcher
// (the built programs, python3, the SVG tools), and results files made by
// the built floodwave from answers.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "plot/plot_command.h"
#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave::plot::testing {

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CommandRun Plot(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandRun r;
  r.status = RunPlotCommand(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Runs `program` (a path) with `args` in `dir`, no standard input; its standard
// output and error are kept.
inline CommandRun RunTool(const std::filesystem::path& program, const floodwave::testing::TempDir& dir,
                          const std::vector<std::string>& args) {
  floodwave::testing::ChildOptions options;
  options.args = args;
  options.input_kind = floodwave::testing::ChildInput::kDevNull;
  const floodwave::testing::ProgramRun run = floodwave::testing::RunChild(program, dir.path(), options);
  return {run.exit_status, run.out, run.err};
}

// A program of the system found on PATH, as a shell would find it; none
// when it is not installed.
inline std::optional<std::filesystem::path> FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(0, colon)) / std::filesystem::path(name);
    if (!dirs.substr(0, colon).empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

// The answers of the worked 5000 m channel with this time step, duration,
// output frequency and results file name.
inline std::string WorkedAnswers(const std::string& DT, const std::string& TMAX, const std::string& NFREQ,
                                 const std::string& name) {
  return "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n" + DT + "\n" + TMAX + "\n1 51 101\n" + NFREQ +
         "\n" + name + "\n";
}

// Runs the built floodwave in `dir` with `answers`; the results file stays.
inline void MakeResults(const floodwave::testing::TempDir& dir, const std::string& answers) {
  const floodwave::testing::ProgramRun run =
      floodwave::testing::RunProgram(FLOODWAVE_EXE, dir.path(), answers);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::filesystem::remove(dir / "DIALOG.DAT");
}

// A CSV text as rows of cells (no quoted cells in these files).
inline std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (true) {
      const std::size_t comma = line.find(',', at);
      cells.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace floodwave::plot::testing
