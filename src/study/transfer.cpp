/*
 * Reads and rewrites the jobs list that prepare writes, whose lines are shell words: a program,
 * "job", --program or --plot pairs, then run directories under kRunsDir. It also turns the list
 * into GNU parallel's input and arguments. Words undoes the single quoting, and each reader
 * rejects a line it returns nothing for. ReadJobsList checks lines against the study directory and
 * the batch shape. PreparedElsewhere names the other study of an absolute-path list, and
 * RelativeJobsList rewrites any list with run paths relative to the study. PlanTransfer builds,
 * from parsed lines, the run list fed to parallel and its options.
 */
#include "study/transfer.h"

#include <algorithm>

#include "study/study_files.h"

namespace floodwave::study {
namespace {

// The words of a line as ShellWord writes them ('...' with '\'' for a
// quote) or bare; nothing for anything else a shell would read otherwise.
std::optional<std::vector<std::string>> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::string word;
    while (at < line.size() && line[at] != ' ') {
      // The four characters '\'' become one quote, tried before a plain quote: abc'\''d reads as
      // abc'd.
      if (line.substr(at, 4) == "'\\''") {
        word += '\'';
        at += 4;
      } else if (line[at] == '\'') {
        const std::size_t close = line.find('\'', at + 1);
        // An unclosed quote makes the whole line unreadable.
        if (close == std::string_view::npos) return std::nullopt;
        word += line.substr(at + 1, close - at - 1);
        at = close + 1;
      } else if (std::string_view("\"\\$`;&|<>()*?[]#~=%{}!\t").find(line[at]) == std::string_view::npos) {
        word += line[at++];
      } else {
        return std::nullopt;
      }
    }
    // A quoted '' gives an empty word, not no word.
    words.push_back(std::move(word));
  }
  return words;
}

bool IsRunName(std::string_view name) {
  // Any nonempty run of digits, leading zeros included.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::vector<JobsLine>> ReadJobsList(std::string_view text, const std::filesystem::path& dir,
                                                  std::string& problem) {
  std::vector<JobsLine> lines;
  std::size_t number = 0;
  const std::filesystem::path runs = dir / kRunsDir;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a final newline adds no empty line. An
    // empty line in the middle gives no words and so fails.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    const auto fail = [&](const std::string& what) {
      problem = std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    const std::optional<std::vector<std::string>> words = Words(line);
    // The first word, the program, is not checked.
    if (!words || words->size() < 2 || (*words)[1] != "job") return fail("not a line prepare writes");
    JobsLine parsed;
    std::size_t k = 2;
    // Option pairs are passed over, and their values ignored. Only --plot matters, for the summary
    // flag. An option without a value is left to fail as a run directory.
    while (k + 1 < words->size() && ((*words)[k] == "--program" || (*words)[k] == "--plot")) {
      if ((*words)[k] == "--plot") parsed.summary = true;
      k += 2;
    }
    for (; k < words->size(); ++k) {
      // runs/NNNNN, or as an earlier version wrote it, the study's absolute
      // path before it.
      const std::filesystem::path run((*words)[k]);
      // An absolute path must lie directly in dir's kRunsDir, a relative one directly in kRunsDir.
      // Both are lexical comparisons.
      const bool in_study = run.is_absolute() ? run.parent_path() == runs : run.parent_path() == kRunsDir;
      if (!in_study || !IsRunName(run.filename().string())) {
        return fail("'" + (*words)[k] + "' is not a run directory of " + dir.string());
      }
      // Stored relative whichever form was read.
      parsed.runs.push_back(std::string(kRunsDir) + "/" + run.filename().string());
    }
    if (parsed.runs.empty()) return fail("no run directory");
    // The first line fixes the batch size and kind. The line before must match the first in size
    // and this one may not be longer, so only the last line can be short: sizes 4,4,2 pass, 4,2,2
    // fail at the third line, 4,5 at the second.
    if (!lines.empty() &&
        (parsed.summary != lines.front().summary || lines.back().runs.size() != lines.front().runs.size() ||
         parsed.runs.size() > lines.front().runs.size())) {
      return fail("not a batch of the same size and kind as the lines before it");
    }
    lines.push_back(std::move(parsed));
  }
  return lines;
}

std::optional<std::filesystem::path> PreparedElsewhere(std::string_view text,
                                                       const std::filesystem::path& dir) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::optional<std::vector<std::string>> words = Words(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Unreadable lines are passed over; only the last word of a line is examined.
    if (!words || words->size() < 2 || (*words)[1] != "job") continue;
    const std::filesystem::path run(words->back());
    // The run's grandparent is the study. Relative paths are never absolute, so a relative list
    // gives nothing, and the first other study found is returned.
    if (run.is_absolute() && IsRunName(run.filename().string()) && run.parent_path().filename() == kRunsDir &&
        run.parent_path().parent_path() != dir) {
      return run.parent_path().parent_path();
    }
  }
  return std::nullopt;
}

std::optional<std::string> RelativeJobsList(std::string_view text, std::string& problem) {
  std::string list;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::optional<std::vector<std::string>> words = Words(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!words || words->size() < 3 || (*words)[1] != "job") {
      problem = std::to_string(number) + ": not a line prepare writes";
      return std::nullopt;
    }
    // The program and option values are quoted again with ShellWord, and each run becomes
    // kRunsDir/name whatever prefix it had.
    std::string line = ShellWord((*words)[0]) + " job";
    std::size_t k = 2;
    while (k + 1 < words->size() && ((*words)[k] == "--program" || (*words)[k] == "--plot")) {
      line += " " + (*words)[k] + " " + ShellWord((*words)[k + 1]);
      k += 2;
    }
    // Only options and no run: the line is refused.
    if (k == words->size()) {
      problem = std::to_string(number) + ": no run directory";
      return std::nullopt;
    }
    for (; k < words->size(); ++k) {
      const std::filesystem::path run((*words)[k]);
      if (!IsRunName(run.filename().string()) || run.parent_path().filename() != kRunsDir) {
        problem = std::to_string(number) + ": '" + (*words)[k] + "' is not a run directory";
        return std::nullopt;
      }
      line += " " + std::string(kRunsDir) + "/" + run.filename().string();
    }
    // Every line ends with a newline, the last one included.
    list += line + "\n";
  }
  return list;
}

TransferPlan PlanTransfer(const std::vector<JobsLine>& lines, const std::string& remote_study, bool remote) {
  TransferPlan plan;
  for (const JobsLine& line : lines) {
    // One run a line, in the list's order, so parallel's input holds every run of every line.
    for (const std::string& run : line.runs) plan.input += run + "\n";
  }
  // --max-args groups this many input lines into each job. Because only the last line can be
  // short, this rebuilds the list's batches; an empty list gives 1.
  const std::size_t batch = lines.empty() ? 1 : lines.front().runs.size();
  // Each job gets a fresh working directory, removed whole at its end; the
  // directory comes back as the host left it (--delete: a file of an
  // earlier try that this one did not write does not stay beside it).
  if (remote) {
    // "{}" stands for the job's run directories. They are sent with --transferfile and brought
    // back with --return, and rsync's -R keeps their relative paths under the working directory.
    plan.arguments = {"--workdir", "...",          "--transferfile", "{}", "--return", "{}",
                      "--cleanup", "--rsync-opts", "-rlDzR --delete"};
  }
  plan.arguments.insert(plan.arguments.end(), {"--max-args", std::to_string(batch), remote_study, "job"});
  // All lines share the first line's kind, so its flag decides --plot for every job.
  if (!lines.empty() && lines.front().summary)
    plan.arguments.insert(plan.arguments.end(), {"--plot", "floodwave-plot"});
  // The job's run directories come last, after "job" and its options.
  plan.arguments.push_back("{}");
  return plan;
}

}  // namespace floodwave::study
