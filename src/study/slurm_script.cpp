#include "study/slurm_script.h"

#include <algorithm>
#include <charconv>

#include "study/study_files.h"

namespace floodwave::study {
namespace {

// Longest --array value put on one sbatch line; a longer list of indexes is
// split over several submissions.
constexpr std::size_t kLongestArrayValue = 1000;

// A value of an #SBATCH line: Slurm splits the line at blanks outside
// double quotes.
std::string SbatchValue(std::string_view text) {
  // Text with no blank or quote goes as it is. Otherwise it is wrapped in double quotes, with a
  // backslash only before each double quote, so `a b"c` becomes `"a b\"c"`. A single quote also
  // causes quoting but gets no backslash.
  if (text.find_first_of(" \t\"'") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Expects sorted indexes without repeats, which both callers ensure. Consecutive numbers collapse
// into one range: {1,2,3,7,9,10} gives "1-3,7,9-10". An empty list gives an empty string.
std::string Ranges(const std::vector<std::size_t>& indexes) {
  std::string text;
  for (std::size_t k = 0; k < indexes.size();) {
    std::size_t end = k;
    while (end + 1 < indexes.size() && indexes[end + 1] == indexes[end] + 1) ++end;
    if (!text.empty()) text += ",";
    text += std::to_string(indexes[k]);
    if (end > k) text += "-" + std::to_string(indexes[end]);
    k = end + 1;
  }
  return text;
}

}  // namespace

// A size the user asked for, or kSlurmArrayMax when none was asked, is capped at the line count.
// For example, 40 lines with 100 asked gives 40, and 5000 lines with none asked gives 1000. Zero
// lines gives 0, and SlurmScript then writes no --array line.
std::size_t ArraySize(std::size_t lines, std::optional<std::size_t> asked) {
  return std::min(lines, asked.value_or(kSlurmArrayMax));
}

std::size_t ArrayIndexOf(std::size_t line, std::size_t size) { return (line - 1) % size + 1; }

std::optional<std::string> SbatchOptionProblem(std::string_view option) {
  // A line break inside the option would start a new line in the script.
  if (option.find_first_of("\r\n") != std::string_view::npos) return "an option on one line";
  if (!option.starts_with("-")) return "an option of sbatch, starting with -";
  // Refuses "--array", "-a", either one followed by '=' or a blank, and any option longer than two
  // characters that starts with "-a", such as "-a5". "--array-size" and "-A lab" are not refused.
  for (const std::string_view array : {"--array", "-a"}) {
    if (option.starts_with(array) && (option.size() == array.size() || option[array.size()] == '=' ||
                                      option[array.size()] == ' ' || (array == "-a" && option.size() > 2))) {
      return "anything but the array, which the script sets (--array-size, --throttle)";
    }
  }
  return std::nullopt;
}

std::string SbatchDirective(std::string_view option) {
  // "--name=value", or the option and its value apart ("-A lab").
  const std::size_t equals = option.starts_with("--") ? option.find('=') : std::string_view::npos;
  const std::size_t blank = option.find_first_of(" \t");
  const std::size_t split = equals != std::string_view::npos && equals < blank ? equals : blank;
  if (split == std::string_view::npos) return std::string(option);
  std::string_view value = option.substr(split + 1);
  // After a blank separator, the leading blanks of the value are dropped, so "-A   lab" becomes
  // "-A lab". After '=', the value is kept exactly as given.
  if (option[split] != '=') value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
  return std::string(option.substr(0, split + 1)) + SbatchValue(value);
}

// With an empty `array`, no --array option goes on the command line, so the script's own #SBATCH
// --array line sets the array.
std::string SbatchCommand(const std::filesystem::path& dir, const std::string& array) {
  return "sbatch --chdir=" + ShellWord(dir.string()) + (array.empty() ? "" : " " + array) + " " +
         ShellWord((dir / kSlurmName).string());
}

std::string SlurmScript(const SlurmArray& array) {
  const std::string script(kSlurmName);
  std::string text =
      "#!/bin/bash\n"
      "# One Slurm array for the whole of this study's jobs list: the array has\n"
      "# " +
      std::to_string(array.size) + " tasks, and task I runs lines I, I + " + std::to_string(array.size) +
      ", I + 2 x " + std::to_string(array.size) + ", ... of the list's " + std::to_string(array.lines) +
      ",\n"
      "# one after the other.\n"
      "# Its working directory is the study directory, wherever that is now:\n"
      "#   sbatch --chdir=STUDY STUDY/" +
      script +
      "\n"
      "# or, in the study directory, sbatch " +
      script +
      ".\n"
      "# A run already done, or held by another task, is skipped: after an\n"
      "# interruption, floodwave-study status names the indexes to submit again.\n"
      "# Each task's output goes to slurm/JOB_INDEX.out in the study directory.\n"
      "#SBATCH --job-name=floodwave-study\n";
  // An array of size 0 gets no --array line, so DeclaredArray finds nothing in that script and
  // status can offer no sbatch lines for it.
  if (array.size > 0) {
    text += "#SBATCH --array=1-" + std::to_string(array.size);
    if (array.throttle) text += "%" + std::to_string(*array.throttle);
    text += "\n";
  }
  // %A and %a are Slurm's filename patterns for the array's job id and the task index. The path is
  // relative to the working directory, which is the study directory.
  text += "#SBATCH --output=" + std::string(kSlurmLogDir) + "/%A_%a.out\n";
  for (const std::string& option : array.options) text += "#SBATCH " + SbatchDirective(option) + "\n";
  // The shell part exits with 2 for an argument, for a directory lacking the marker file or the
  // jobs list, or for an index that is absent, not all digits, longer than nine digits or outside
  // 1 to size. "10#" makes an index with leading zeros read as decimal. The list must still have
  // the line count it was prepared with, otherwise the script exits with 1. Each line runs under
  // /bin/sh with stdin from /dev/null.
  text +=
      "set -u\n"
      "jobs=" +
      std::string(kJobsName) +
      "\n"
      "lines=" +
      std::to_string(array.lines) +
      "\n"
      "size=" +
      std::to_string(array.size) +
      "\n"
      "submit=" +
      ShellWord("sbatch --chdir=STUDY STUDY/" + script) +
      "\n"
      "refuse() {\n"
      "  echo \"" +
      script +
      ": $1; this study is submitted with: $submit\" >&2\n"
      "  exit 2\n"
      "}\n"
      "[ \"$#\" -eq 0 ] || refuse \"it takes no argument\"\n"
      "[ -f " +
      std::string(kMarkerName) +
      " ] && [ -f \"$jobs\" ] ||\n"
      "  refuse \"started in $PWD, which is not its study directory\"\n"
      "index=\"${SLURM_ARRAY_TASK_ID:-}\"\n"
      "[ -n \"$index\" ] || refuse \"not an array task (no SLURM_ARRAY_TASK_ID)\"\n"
      "case \"$index\" in *[!0-9]*) refuse \"array index '$index' is not a whole number\" ;; esac\n"
      "[ \"${#index}\" -le 9 ] || refuse \"array index $index is too large\"\n"
      "index=$((10#$index))\n"
      "[ \"$index\" -ge 1 ] && [ \"$index\" -le \"$size\" ] ||\n"
      "  refuse \"array index $index: the indexes are 1 to $size\"\n"
      "if ! mapfile -t list < \"$jobs\"; then\n"
      "  echo \"" +
      script +
      ": $PWD/$jobs cannot be read\" >&2\n"
      "  exit 1\n"
      "fi\n"
      "if [ \"${#list[@]}\" -ne \"$lines\" ]; then\n"
      "  echo \"" +
      script +
      ": $PWD/$jobs has ${#list[@]} lines, not the $lines it was prepared with\" >&2\n"
      "  exit 1\n"
      "fi\n"
      "# A line that fails does not stop the others; a task stopped by a signal\n"
      "# stops at once, leaving the rest of its lines to a later submission.\n"
      "status=0\n"
      "for ((line = index; line <= lines; line += size)); do\n"
      "  /bin/sh -c \"${list[line - 1]}\" < /dev/null\n"
      "  ended=$?\n"
      "  [ \"$ended\" -le 128 ] || exit \"$ended\"\n"
      "  [ \"$ended\" -eq 0 ] || status=1\n"
      "done\n"
      "exit \"$status\"\n";
  return text;
}

// For example, {5,3,4,3,9} with throttle 2 gives "--array=3-5,9%2".
std::string ArrayOption(const std::vector<std::size_t>& indexes, std::optional<std::size_t> throttle) {
  std::vector<std::size_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text = "--array=" + Ranges(sorted);
  if (throttle) text += "%" + std::to_string(*throttle);
  return text;
}

// An empty list of indexes gives no commands.
std::vector<std::string> SbatchLines(const std::filesystem::path& dir,
                                     const std::vector<std::size_t>& indexes,
                                     std::optional<std::size_t> throttle) {
  std::vector<std::size_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::string> lines;
  std::vector<std::size_t> part;
  const auto flush = [&] {
    if (part.empty()) return;
    lines.push_back(SbatchCommand(dir, ArrayOption(part, throttle)));
    part.clear();
  };
  // Each index is added to the current part. If the part's range text then exceeds
  // kLongestArrayValue, the index is taken back out, the part becomes one command, and a new part
  // starts with that index. A single index never exceeds the limit, so no command is empty.
  for (const std::size_t index : sorted) {
    part.push_back(index);
    if (Ranges(part).size() > kLongestArrayValue) {
      part.pop_back();
      flush();
      part.push_back(index);
    }
  }
  flush();
  return lines;
}

// Only the first line that starts with "#SBATCH --array=1-" after a newline counts. N must be a
// whole number above 0, optionally followed by "%T" running to the end of the line. Any other
// trailing text, even a blank, gives nothing. "#SBATCH --array=1-250%20" gives size 250 and
// throttle 20. In the result, lines and options are left empty.
std::optional<SlurmArray> DeclaredArray(std::string_view script) {
  constexpr std::string_view kLine = "\n#SBATCH --array=1-";
  const std::size_t at = script.find(kLine);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = script.substr(at + kLine.size());
  rest = rest.substr(0, rest.find('\n'));
  SlurmArray array;
  const char* end = rest.data() + rest.size();
  auto read = std::from_chars(rest.data(), end, array.size);
  if (read.ec != std::errc() || array.size == 0) return std::nullopt;
  if (read.ptr != end) {
    if (*read.ptr != '%') return std::nullopt;
    std::size_t throttle = 0;
    read = std::from_chars(read.ptr + 1, end, throttle);
    if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
    array.throttle = throttle;
  }
  return array;
}

}  // namespace floodwave::study
