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
  std::string text =
      "#!/bin/bash\n"
      "# One Slurm array task per line of the study's jobs list: task I runs line\n"
      "# OFFSET + I. Slurm limits an array's size (MaxArraySize, 1001 by default:\n"
      "# indexes 0 to 1000), so a study of more runs is submitted as several\n"
      "# arrays, each with its offset as the argument:\n"
      "#   sbatch --array=1-1000 slurm-array.sh 0\n"
      "#   sbatch --array=1-1000 slurm-array.sh 1000\n"
      "#   ...\n"
      "#SBATCH --job-name=floodwave-study\n";
  if (count > 0) {
    text += "#SBATCH --array=1-" + std::to_string(std::min(count, kSlurmArrayMax)) + "\n";
  }
  text +=
      "set -eu\n"
      "jobs=" + ShellWord(jobs.string()) + "\n"
      "offset=\"${1:-0}\"\n"
      "index=\"${SLURM_ARRAY_TASK_ID:?submit this script with sbatch --array}\"\n"
      "case \"$offset\" in '' | *[!0-9]*) echo \"slurm-array.sh: offset '$offset' is not a whole number\" >&2; exit 2 ;; esac\n"
      "case \"$index\" in '' | *[!0-9]*) echo \"slurm-array.sh: array index '$index' is not a whole number\" >&2; exit 2 ;; esac\n"
      "line=$((offset + index))\n"
      "command=$(sed -n \"${line}{p;q;}\" \"$jobs\")\n"
      "if [ \"$line\" -lt 1 ] || [ -z \"$command\" ]; then\n"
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
