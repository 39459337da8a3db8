#include "plot/plot_outputs.h"

#include <array>
#include <utility>

#include "plot/csv_writer.h"
#include "plot/decimator.h"
#include "plot/figure_format.h"
#include "plot/loop_figure.h"
#include "plot/loop_trace.h"
#include "plot/summary_output.h"

namespace floodwave::plot {
namespace {

// Bins of the time axis: about one per pixel of the plot's width.
constexpr int kPlotBins = 800;

std::unique_ptr<companion::OutputFile> FileFor(const std::string& path, bool force, std::ostream& out) {
  if (path == "-") return std::make_unique<companion::OutputFile>(out);
  return std::make_unique<companion::OutputFile>(path, force);
}

// The hydrographs (or, with --loop, the loop ratings) of every run in one
// figure, as SVG, PNG or PDF by the name of the file.
class FigureOutput final : public PlotOutput {
 public:
  FigureOutput(std::unique_ptr<companion::OutputFile> file, const FigureOptions& window, std::size_t runs)
      : PlotOutput(std::move(file)), window_(window), runs_(runs) {}

  void Begin(std::size_t run, const std::string&, const companion::ResultsHeader& header) override {
    // The bins cover the window drawn, so a zoom keeps its detail.
    const double from = window_.from.value_or(0);
    const std::optional<double> to = window_.to ? window_.to : header.Value(header_fields::kFieldTMAX);
    const double width = to && *to > from ? (*to - from) / kPlotBins : 1.0;
    runs_[run].data = std::make_unique<Decimator>(kSeriesPerRun, kPlotBins, from, width);
  }

  void Add(std::size_t run, const companion::Row& row) override {
    Traces& traces = runs_[run];
    traces.peaks.Add(row);
    if (!row.time.known()) return;
    const double t = row.time.value();
    if ((window_.from && t < *window_.from) || (window_.to && t > *window_.to)) return;
    std::array<std::optional<double>, kSeriesPerRun> v;
    for (std::size_t s = 0; s < v.size(); ++s) {
      if (row.values[s].known()) v[s] = row.values[s].value();
    }
    traces.data->Add(t, v);
    if (window_.loop) {
      for (std::size_t k = 0; k < 3; ++k) traces.loops[k].Add(t, v[3 * k + 1], v[3 * k]);
    }
  }

  bool Finish(std::span<const FinishedRun> runs, std::vector<std::string>& notes,
              std::string& failure) override {
    std::vector<PlottedRun> plotted;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const FinishedRun& run = runs[i];
      Traces& traces = runs_[i];
      PlottedRun p;
      p.name = *run.name;
      p.header = run.header;
      p.data = traces.data.get();
      p.ending = run.read->ending;
      if (run.read->last_time) p.last_time = run.read->last_time->value();
      p.last_time_text = run.read->last_time_text;
      // A peak is marked where the summary's status is a real peak: one
      // definition (companion::PeakStatusOf) for the table and the figure.
      p.peaks = traces.peaks.Largest();
      for (std::size_t k = 0; k < 3; ++k) {
        if (run.summary->stations[k].peak_status != companion::PeakStatus::kPeak) p.peaks[k].reset();
      }
      p.loops = &traces.loops;
      p.oscillating_from = run.summary->oscillating_from_s;
      p.not_a_number_from = run.summary->not_a_number_from;
      plotted.push_back(std::move(p));
    }
    const std::string svg =
        window_.loop ? DrawLoopFigure(plotted, window_, notes) : DrawFigure(plotted, window_, notes);
    const FigureFormat format = FormatOfName(file().path());
    if (format == FigureFormat::kSvg) {
      file().Write(svg);
      return true;
    }
    const std::optional<std::string> figure = RenderFigure(svg, format, failure);
    if (!figure) return false;
    file().Write(*figure);
    return true;
  }

 private:
  struct Traces {
    std::unique_ptr<Decimator> data;
    PeakTracker peaks;
    std::array<LoopTrace, 3> loops;
  };
  FigureOptions window_;
  std::vector<Traces> runs_;
};

// Every row and station as CSV, written as the rows are read.
class RowsCsvOutput final : public PlotOutput {
 public:
  RowsCsvOutput(std::unique_ptr<companion::OutputFile> file, bool with_file)
      : PlotOutput(std::move(file)), with_file_(with_file) {}

  void Begin(std::size_t, const std::string& name, const companion::ResultsHeader& header) override {
    Writer().Begin(name, header);
  }
  void Add(std::size_t, const companion::Row& row) override { writer_->Add(row); }
  bool Finish(std::span<const FinishedRun>, std::vector<std::string>&, std::string&) override {
    Writer();  // the column names even when no run had a header
    return true;
  }

 private:
  // Made once the file is open: it writes the column names first.
  RowCsvWriter& Writer() {
    if (!writer_) writer_.emplace(file(), with_file_);
    return *writer_;
  }
  bool with_file_;
  std::optional<RowCsvWriter> writer_;
};

// The summary, one CSV line per station and run.
class SummaryCsvOutput final : public PlotOutput {
 public:
  using PlotOutput::PlotOutput;
  void Begin(std::size_t, const std::string&, const companion::ResultsHeader&) override {}
  void Add(std::size_t, const companion::Row&) override {}
  bool Finish(std::span<const FinishedRun> runs, std::vector<std::string>&, std::string&) override {
    file().Write(companion::SummaryCsvHeader() + "\n");
    for (const FinishedRun& run : runs) file().Write(SummaryCsvRows(*run.summary));
    return true;
  }
};

// The summary as a table for the terminal, the runs a blank line apart.
class SummaryTableOutput final : public PlotOutput {
 public:
  using PlotOutput::PlotOutput;
  void Begin(std::size_t, const std::string&, const companion::ResultsHeader&) override {}
  void Add(std::size_t, const companion::Row&) override {}
  bool Finish(std::span<const FinishedRun> runs, std::vector<std::string>&, std::string&) override {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (i > 0) file().Write("\n");
      file().Write(SummaryTable(*runs[i].summary));
    }
    return true;
  }
};

}  // namespace

std::vector<std::unique_ptr<PlotOutput>> MakePlotOutputs(const OutputRequest& request, std::ostream& out) {
  std::vector<std::unique_ptr<PlotOutput>> outputs;
  if (request.figure) {
    outputs.push_back(std::make_unique<FigureOutput>(FileFor(*request.figure, request.force, out),
                                                     request.window, request.inputs));
  }
  if (request.rows_csv) {
    outputs.push_back(
        std::make_unique<RowsCsvOutput>(FileFor(*request.rows_csv, request.force, out), request.inputs > 1));
  }
  if (request.summary_csv) {
    outputs.push_back(std::make_unique<SummaryCsvOutput>(FileFor(*request.summary_csv, request.force, out)));
  }
  if (request.summary_table) {
    outputs.push_back(std::make_unique<SummaryTableOutput>(FileFor("-", request.force, out)));
  }
  return outputs;
}

}  // namespace floodwave::plot
