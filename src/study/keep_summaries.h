// run --keep-summaries: a finished run keeps its answers, its status and
// its summary, and nothing else (results file, DIALOG.DAT, the programs'
// output, the lock), so that a study of many runs leaves few files. The
// results file's own check (is the result suspect?) is recorded in the
// status first, so that gather tells the same afterwards. A run that did
// not finish, or whose directory a job holds, is left whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace floodwave::study {

struct Kept {
  std::size_t runs = 0;   // runs reduced to their summary now
  std::size_t files = 0;  // files removed
  std::uintmax_t bytes = 0;
};

// Reduces every finished run of the study in `dir`; a file that cannot be
// removed is named on `err`.
Kept KeepSummaries(const std::filesystem::path& dir, std::ostream& err);

// "N runs kept as their summaries: F files removed, X MB freed".
std::string DescribeKept(const Kept& kept);

}  // namespace floodwave::study
