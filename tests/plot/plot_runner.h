// What the companion's tests share: the command run in the test's own
// process, commands of the system (the built programs, python3, the SVG
// tools) run through the shell, and results files made by the built
// floodwave from answers.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/plot_command.h"
#include "support/program_run.h"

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

// Runs `command` with sh in `dir`; its standard output and error are kept.
inline CommandRun Shell(const floodwave::testing::TempDir& dir, const std::string& command) {
  CommandRun r;
  const std::string full =
      "cd '" + dir.path().string() + "' && (" + command + ") >.shell.out 2>.shell.err";
  const int status = std::system(full.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = floodwave::testing::ReadFile(dir / ".shell.out");
  r.err = floodwave::testing::ReadFile(dir / ".shell.err");
  return r;
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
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
  const floodwave::testing::ProgramRun run = floodwave::testing::RunProgram(FLOODWAVE_EXE, dir.path(), answers);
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
