// The header page of the results file: the 24-line template with the run
// data edited into it, which comes before the first station row. Composed
// in memory; the program writes it to the results channel.
#pragma once

#include <cstddef>
#include <string>

#include "core/run_data.h"
#include "report_tables/header_template.h"

namespace floodwave {

// The page's bytes: 24 records of exactly 131 characters, trailing blanks
// and the blank lines included, each ended by CR LF.
inline constexpr std::size_t kHeaderRecordBytes = kHeaderLineLength + 2;
inline constexpr std::size_t kHeaderPageBytes = kHeaderLineCount * kHeaderRecordBytes;

// The page in memory: the template with its 24 fields filled from `run`.
// NDIV, OUTFILE and the flow state are not read: the page shows NN - 1 as
// the number of steps, and X of station k as the distance of node NSTAT(k)
// (output_times/node_distance.h).
HeaderPage BuildHeaderPage(const RunData& run);

// Appends the page's bytes to `file`.
void AppendHeaderPage(std::string& file, const RunData& run);

}  // namespace floodwave
