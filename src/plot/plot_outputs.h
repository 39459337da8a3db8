// The outputs of floodwave-plot, each behind one interface: it is told of
// every results file's header and rows as they are read, then composes its
// bytes once every file is read and summarised. The command writes no
// output by name; it opens, feeds, finishes and commits the list that
// MakePlotOutputs gives, so a new kind of output is one class here, the
// option that asks for it, and, where it needs a library, one optional part.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"
#include "plot/plot_figure.h"
#include "plot/summary.h"

namespace floodwave::plot {

// A results file once it has been read whole.
struct FinishedRun {
  const std::string* name = nullptr;  // as the user named it
  const companion::ResultsHeader* header = nullptr;
  const companion::ReadResult* read = nullptr;
  const RunSummary* summary = nullptr;
};

class PlotOutput {
 public:
  explicit PlotOutput(std::unique_ptr<companion::OutputFile> file) : file_(std::move(file)) {}
  virtual ~PlotOutput() = default;
  PlotOutput(const PlotOutput&) = delete;
  PlotOutput& operator=(const PlotOutput&) = delete;

  companion::OutputFile& file() { return *file_; }

  // Results file `run` (counted from 0) begins; its rows follow.
  virtual void Begin(std::size_t run, const std::string& name, const companion::ResultsHeader& header) = 0;
  virtual void Add(std::size_t run, const companion::Row& row) = 0;
  // Writes everything into the file, once every run is read. False, with
  // `failure` set, when the output cannot be made; anything the output
  // leaves out for want of a value is added to `notes`.
  virtual bool Finish(std::span<const FinishedRun> runs, std::vector<std::string>& notes,
                      std::string& failure) = 0;

 private:
  std::unique_ptr<companion::OutputFile> file_;
};

// What the options ask for. A path of "-" is standard output.
struct OutputRequest {
  std::optional<std::string> figure, rows_csv, summary_csv;
  bool summary_table = false;  // on standard output
  FigureOptions window;
  std::size_t inputs = 1;  // how many results files are read
  bool force = false;      // replace files that exist
};

// One output per request, in a fixed order; none is opened yet.
std::vector<std::unique_ptr<PlotOutput>> MakePlotOutputs(const OutputRequest& request, std::ostream& out);

}  // namespace floodwave::plot
