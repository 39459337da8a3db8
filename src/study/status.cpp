/*
 * Reports where each run of a prepared study stands and which commands would run the unfinished
 * ones, without writing anything. Status opens the parameters list and jobs.txt, passes the jobs
 * text to PreparedHere, and reads each row's state: refused rows are taken from the table and the
 * others come from ReadRun. It then maps every unfinished run to its line of jobs.txt, using the
 * job-lines file or, when that file is absent and each run has a line of its own, table order.
 * That set of lines is printed directly as the jobs list, or turned into sbatch lines through the
 * script's declared array. The report prints the counts, the run ranges and both kinds of command.
 * The exit status is worked out the same way for all three outputs.
 */
#include "study/status.h"

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"
#include "study/parameters_list.h"
#include "study/prepare.h"
#include "study/run_state.h"
#include "study/slurm_script.h"
#include "study/study_files.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "floodwave-study: ";

// The whole text must be digits. "", "3a" and "-1" give nothing, while "00003" gives 3.
std::optional<std::size_t> WholeNumber(const std::string& text) {
  std::size_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A last line without a newline is still kept. A trailing newline adds no empty line. A '\r' stays
// part of its line, because the files are opened in binary mode.
std::vector<std::string> Lines(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Run names as ranges: "00003-00005, 00009".
std::string RunRanges(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size();) {
    std::size_t end = k;
    // Two names join a range only when both parse as whole numbers and the second is one more than
    // the first. A name that is not a number stands alone. Each name keeps its own padding, and
    // runs are taken in the order given.
    while (end + 1 < names.size()) {
      const auto here = WholeNumber(names[end]);
      const auto next = WholeNumber(names[end + 1]);
      if (!here || !next || *next != *here + 1) break;
      ++end;
    }
    if (!text.empty()) text += ", ";
    text += names[k];
    if (end > k) text += "-" + names[end];
    k = end + 1;
  }
  return text;
}

// Each run's line of jobs.txt, from the list prepare writes; for a study
// prepared before there was one, a jobs list of one run a line.
std::optional<std::map<std::string, std::size_t>> JobLines(const fs::path& dir, std::size_t runs,
                                                           std::size_t jobs_lines, std::ostream& err) {
  std::map<std::string, std::size_t> lines;
  std::ifstream in(dir / kJobLinesName, std::ios::binary);
  if (!in) {
    // The empty map here tells the caller to number the runs itself. That is allowed only when
    // there are exactly as many accepted runs as lines in jobs.txt.
    if (runs == jobs_lines) return lines;  // filled by the caller, one run a line
    err << kTag << (dir / kJobLinesName).string()
        << ": cannot be read, and jobs.txt has several runs a line: prepare the study again\n";
    return std::nullopt;
  }
  std::string line;
  // The first line is a header and is skipped. `number` counts file lines, header included, so an
  // error message names the line as it appears in the file.
  std::getline(in, line);
  std::size_t number = 1;
  while (std::getline(in, line)) {
    ++number;
    const companion::CsvFields fields = companion::SplitCsvLine(line);
    const std::optional<std::size_t> at =
        fields.fields.size() == 2 ? WholeNumber(fields.fields[1]) : std::nullopt;
    // Each row must have exactly two CSV fields: a run name and a jobs.txt line from 1 to
    // jobs_lines. Any other row fails the whole read. If a run is named twice, its later row wins.
    if (fields.bad_column > 0 || !at || *at == 0 || *at > jobs_lines) {
      err << kTag << (dir / kJobLinesName).string() << ":" << number
          << ": not a run and its line of jobs.txt\n";
      return std::nullopt;
    }
    lines[fields.fields[0]] = *at;
  }
  return lines;
}

}  // namespace

int Status(const fs::path& dir, StatusOutput output, std::ostream& out, std::ostream& err) {
  std::optional<ParametersList> list = ParametersList::Open(dir, err);
  if (!list) return kExitBadInput;

  std::ifstream jobs_in(dir / kJobsName, std::ios::binary);
  if (!jobs_in) {
    err << kTag << (dir / kJobsName).string() << ": cannot be read\n";
    return kExitBadInput;
  }
  const std::vector<std::string> jobs = Lines(jobs_in);
  {
    std::string text;
    for (const std::string& line : jobs) text += line + "\n";
    if (!PreparedHere(fs::absolute(dir).lexically_normal(), text, err)) return kExitBadInput;
  }

  // Every row, its state; the runs of each state.
  struct Row {
    std::string run;
    RunState state;
  };
  std::vector<Row> rows;
  std::size_t accepted = 0;
  bool bad = false;
  // Errors in the table set `bad` and are checked after the loop. Field 0 is the run name, and
  // "refused" in field 2 marks a refused row. Refused rows go into `rows` but not into `accepted`,
  // so `accepted` counts only the runs that can have a line.
  while (const std::optional<std::vector<std::string>> fields = list->Next(err, bad)) {
    const std::string& run = (*fields)[0];
    if ((*fields)[2] == "refused") {
      rows.push_back({run, RunState::kRefused});
      continue;
    }
    ++accepted;
    rows.push_back({run, ReadRun(dir / kRunsDir / run, list->ParametersOf(*fields)).state});
  }
  if (bad) return kExitBadInput;
  std::optional<std::map<std::string, std::size_t>> job_lines = JobLines(dir, accepted, jobs.size(), err);
  if (!job_lines) return kExitBadInput;
  if (job_lines->empty()) {
    std::size_t at = 0;
    for (const Row& row : rows) {
      if (row.state != RunState::kRefused) (*job_lines)[row.run] = ++at;
    }
  }

  std::map<RunState, std::vector<std::string>> runs;
  std::set<std::size_t> lines_to_run;  // of jobs.txt, from 1
  for (const Row& row : rows) {
    runs[row.state].push_back(row.run);
    // Finished and running runs need no line. The lines go into a set, so a jobs.txt line holding
    // several unfinished runs appears only once.
    if (IsFinished(row.state) || row.state == RunState::kRunning) continue;
    const auto at = job_lines->find(row.run);
    if (at == job_lines->end()) {
      err << kTag << (dir / kJobLinesName).string() << ": run " << row.run << " has no line of jobs.txt\n";
      return kExitBadInput;
    }
    lines_to_run.insert(at->second);
  }

  const fs::path study = fs::absolute(dir).lexically_normal();
  const fs::path script = study / kSlurmName;
  std::vector<std::string> sbatch;
  std::optional<SlurmArray> array;
  // The script is read only when something is left to run. If the script is missing or unreadable,
  // the text is empty, DeclaredArray gives nothing and `sbatch` stays empty.
  if (!lines_to_run.empty()) {
    std::ifstream in(script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    array = DeclaredArray(text.str());
    if (array) {
      std::vector<std::size_t> indexes;
      // Several lines can map to the same task. With size 4, lines {2,6,7} give indexes 2, 2, 3,
      // which SbatchLines reduces to "--array=2-3".
      for (const std::size_t at : lines_to_run) indexes.push_back(ArrayIndexOf(at, array->size));
      sbatch = SbatchLines(study, indexes, array->throttle);
    }
  }

  // A state with no runs counts 0. The map is indexed only after contains() confirms the state is
  // there.
  const auto count = [&runs](RunState state) { return runs.contains(state) ? runs[state].size() : 0; };
  // Any run that is missing, interrupted, unsummarized or running gives kExitRunsLeft, even when
  // some runs have failed. Failed runs alone give kExitOnlyFailed. Done, suspect and refused runs
  // never change the status.
  const int status = count(RunState::kMissing) + count(RunState::kInterrupted) +
                                 count(RunState::kUnsummarized) + count(RunState::kRunning) >
                             0
                         ? kExitRunsLeft
                     : count(RunState::kFailed) > 0 ? kExitOnlyFailed
                                                    : kExitOk;
  if (output == StatusOutput::kJobsList) {
    // Lines come out in ascending order, each once, as the command lines themselves.
    for (const std::size_t at : lines_to_run) out << jobs[at - 1] << "\n";
    return status;
  }
  if (output == StatusOutput::kSbatchList) {
    // Only --sbatch-list fails for a script with no array line. The report just notes it.
    if (!lines_to_run.empty() && !array) {
      err << kTag << script.string() << ": declares no array (#SBATCH --array=1-N)\n";
      return kExitBadInput;
    }
    for (const std::string& command : sbatch) out << command << "\n";
    return status;
  }

  out << rows.size() << " rows:";
  const char* separator = " ";
  for (const RunState state : kRunStates) {
    out << separator << count(state) << " " << NameOf(state);
    separator = ", ";
  }
  out << "\n";
  for (const RunState state : {RunState::kRunning, RunState::kInterrupted, RunState::kUnsummarized,
                               RunState::kFailed, RunState::kMissing}) {
    if (count(state) > 0) out << NameOf(state) << ": " << RunRanges(runs[state]) << "\n";
  }
  if (lines_to_run.empty()) {
    out << (count(RunState::kRunning) > 0 ? "nothing to start: the running runs are under way\n"
                                          : "nothing left to run\n");
    return status;
  }
  // `left` counts runs, not lines, and leaves out running runs. With several runs to a line, it
  // can exceed the number of lines.
  const std::size_t left = count(RunState::kInterrupted) + count(RunState::kUnsummarized) +
                           count(RunState::kFailed) + count(RunState::kMissing);
  // The lines of jobs.txt name the runs relative to the study directory.
  out << "to run the " << left << " unfinished runs (" << lines_to_run.size() << " lines of jobs.txt):\n"
      << "  with GNU parallel:  cd " << ShellWord(study.string())
      << " && floodwave-study status . --jobs-list | parallel --jobs N\n";
  for (const std::string& command : sbatch) out << "  on Slurm:           " << command << "\n";
  if (!array) out << "  on Slurm:           (" << script.string() << " declares no array)\n";
  return status;
}

}  // namespace floodwave::study
