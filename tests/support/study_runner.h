// Runs floodwave-study (or any command) as a user would, for the study
// tests: arguments, a working directory, standard input at its end,
// standard output and error caught. Started through the tests' one launcher
// of child processes.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave::study::testing {

using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;
using CommandRun = floodwave::testing::ProgramRun;

inline std::string StudyExe() { return FLOODWAVE_STUDY_EXE; }
inline std::string ProgramExe() { return FLOODWAVE_EXE; }
inline std::string SummaryExe() { return FLOODWAVE_SUMMARY_EXE; }
inline std::filesystem::path StudyData() {
  return std::filesystem::path(FLOODWAVE_TEST_DATA) / "study" / "data";
}

// A command named without a slash is looked for on PATH, as a shell would.
inline std::filesystem::path OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::filesystem::path candidate = std::filesystem::path(std::string(dirs.substr(0, colon))) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return name;
}

inline floodwave::testing::ChildOptions CommandOptions(const std::vector<std::string>& argv) {
  floodwave::testing::ChildOptions options;
  options.args.assign(argv.begin() + 1, argv.end());
  options.input_kind = floodwave::testing::ChildInput::kDevNull;
  return options;
}

inline constexpr std::chrono::milliseconds kCommandLimit = std::chrono::minutes(5);

// `argv` started in `dir`; Wait() collects its status and streams.
class Command {
 public:
  Command(const std::vector<std::string>& argv, const std::filesystem::path& dir)
      : child_(OnPath(argv.front()), dir, CommandOptions(argv)) {}
  pid_t pid() const { return child_.pid(); }
  CommandRun Wait() { return child_.Finish(kCommandLimit); }

 private:
  floodwave::testing::ChildProcess child_;
};

inline CommandRun RunArgs(const std::vector<std::string>& argv,
                          const std::filesystem::path& dir = std::filesystem::current_path()) {
  return Command(argv, dir).Wait();
}

// floodwave-study with these arguments.
inline CommandRun Study(std::vector<std::string> args,
                        const std::filesystem::path& dir = std::filesystem::current_path()) {
  args.insert(args.begin(), StudyExe());
  return RunArgs(args, dir);
}

// A CSV file as rows of cells by column name (plain cells only, enough for
// the files the study writes with numbers and names).
inline std::vector<std::map<std::string, std::string>> CsvRows(const std::filesystem::path& file) {
  std::istringstream in(ReadFile(file));
  std::string line;
  const auto split = [](const std::string& text) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      if (c == '"') {
        if (quoted && k + 1 < text.size() && text[k + 1] == '"') {
          cell += '"';
          ++k;
        } else {
          quoted = !quoted;
        }
      } else if (c == ',' && !quoted) {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += c;
      }
    }
    cells.push_back(cell);
    return cells;
  };
  std::getline(in, line);
  const std::vector<std::string> header = split(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = split(line);
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k) row[header[k]] = cells[k];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace floodwave::study::testing
