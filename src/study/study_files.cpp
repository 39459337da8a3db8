#include "study/study_files.h"

#include <algorithm>

namespace floodwave::study {

std::string RunName(std::size_t row, std::size_t width) {
  std::string name = std::to_string(row);
  if (name.size() < width) name.insert(0, width - name.size(), '0');
  return name;
}

std::size_t RunNameWidth(std::size_t rows) {
  return std::max<std::size_t>(5, std::to_string(rows).size());
}

std::string ShellWord(std::string_view text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

std::string SlurmScript(const std::filesystem::path& jobs, std::size_t count) {
  const std::string submit = SbatchCommands(jobs.parent_path() / kSlurmName, count);
  std::string text =
      "#!/bin/bash\n"
      "# One Slurm array task per line of the study's jobs list: task I runs line\n"
      "# OFFSET + I, OFFSET being the argument (0 if none). Slurm limits an\n"
      "# array's size (MaxArraySize, 1001 by default: indexes 0 to 1000), so a\n"
      "# study of more runs is submitted as several arrays. This study's " +
      std::to_string(count) + " lines are\n# submitted with:\n";
  for (std::size_t at = 0; at < submit.size();) {
    const std::size_t end = submit.find('\n', at);
    text += "#   " + submit.substr(at, end - at) + "\n";
    at = end + 1;
  }
  text += "#SBATCH --job-name=floodwave-study\n";
  // The array is written in only when one array holds the whole study: it
  // then matches the script's only part, and "sbatch slurm-array.sh" is
  // enough. A larger study is submitted part by part, each with --array.
  if (count > 0 && count <= kSlurmArrayMax) {
    text += "#SBATCH --array=1-" + std::to_string(count) + "\n";
  }
  text +=
      "set -eu\n"
      "jobs=" + ShellWord(jobs.string()) + "\n"
      "lines=" + std::to_string(count) + "\n"
      "refuse() {\n"
      "  echo \"slurm-array.sh: $1; this study is submitted with:\" >&2\n"
      "  cat >&2 <<'SUBMIT'\n" + submit + "SUBMIT\n"
      "  exit 2\n"
      "}\n"
      "offset=\"${1:-0}\"\n"
      "index=\"${SLURM_ARRAY_TASK_ID:-}\"\n"
      "[ -n \"$index\" ] || refuse \"not an array task (no SLURM_ARRAY_TASK_ID)\"\n"
      "case \"$offset\" in '' | *[!0-9]*) refuse \"offset '$offset' is not a whole number\" ;; esac\n"
      "case \"$index\" in *[!0-9]*) refuse \"array index '$index' is not a whole number\" ;; esac\n"
      "[ \"${#offset}\" -le 9 ] && [ \"${#index}\" -le 9 ] || refuse \"offset $offset or array index $index is too large\"\n"
      "line=$((10#$offset + 10#$index))\n"
      "[ \"$((10#$index))\" -ge 1 ] || refuse \"array index $index: the indexes start at 1\"\n"
      "[ \"$line\" -le \"$lines\" ] || refuse \"array index $index with offset $offset is line $line, beyond the $lines lines of $jobs\"\n"
      "command=$(sed -n \"${line}{p;q;}\" \"$jobs\")\n"
      "if [ -z \"$command\" ]; then\n"
      "  echo \"slurm-array.sh: $jobs has no line $line\" >&2\n"
      "  exit 1\n"
      "fi\n"
      "exec /bin/sh -c \"$command\"\n";
  return text;
}

std::string SbatchCommands(const std::filesystem::path& script, std::size_t count) {
  std::string text;
  for (std::size_t offset = 0; offset < count; offset += kSlurmArrayMax) {
    const std::size_t size = std::min(kSlurmArrayMax, count - offset);
    text += "sbatch --array=1-" + std::to_string(size) + " " + ShellWord(script.string()) + " " +
            std::to_string(offset) + "\n";
  }
  return text;
}

}  // namespace floodwave::study
