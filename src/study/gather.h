// Gathers a study: for every row of the table, in its order, the parameters,
// how the run ended (or that it was refused, never run, interrupted, failed)
// and its summary, one line per station, into study.csv; then the figure of
// the study, study.svg. Both are written under a temporary name and renamed,
// replacing those of an earlier gather: they are gather's own files.
// Only runs that ended (normally or by a run check) count as results; a run
// stopped half way is reported as interrupted, never as a result.
//
// Memory stays bounded whatever the number of runs: the rows are streamed,
// and the figure is drawn from two passes over study.csv.
#pragma once

#include <filesystem>
#include <ostream>

namespace floodwave::study {

// 0 when gathered (whatever the runs' outcomes), 1 when the directory is not
// a prepared study or its files cannot be written. With `wide`, also
// study-wide.csv, one row per run (wide_table.h), with the other two.
int Gather(const std::filesystem::path& dir, bool wide, std::ostream& out, std::ostream& err);

}  // namespace floodwave::study
