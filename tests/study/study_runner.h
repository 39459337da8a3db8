// Runs floodwave-study (or any command) as a user would, for the study
// tests: arguments, a working directory, standard output and error caught.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace floodwave::study::testing {

using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

inline std::string StudyExe() { return FLOODWAVE_STUDY_EXE; }
inline std::string ProgramExe() { return FLOODWAVE_EXE; }
inline std::string SummaryExe() { return FLOODWAVE_SUMMARY_EXE; }
inline std::filesystem::path StudyData() {
  return std::filesystem::path(FLOODWAVE_TEST_DATA) / "study" / "data";
}

struct CommandRun {
  int exit_status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
};

// `argv` started in `dir`, standard input from /dev/null, standard output
// and error into files of its own; Wait() collects them.
class Command {
 public:
  Command(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    const std::string out = io_ / "out", err = io_ / "err";
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      const int in = open("/dev/null", O_RDONLY);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(dir.c_str()) != 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Command() {
    if (!waited_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  pid_t pid() const { return pid_; }
  CommandRun Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    CommandRun run;
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = ReadFile(io_ / "out");
    run.err = ReadFile(io_ / "err");
    return run;
  }

 private:
  TempDir io_;
  pid_t pid_ = -1;
  bool waited_ = false;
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
