/*
 * Runs the floodwave-plot command. It parses the options, then creates, checks and opens every
 * output before any results file is read. It then streams each file's header and rows into every
 * output and into a summary builder for that file. Finally it finishes each output and commits the
 * output files as one step. The `runs` vector is shared state: the reading lambdas fill it, and
 * `FinishedRun` holds pointers into it, so it is sized once and never resized. Exit codes are
 * `kExitOk`, `kExitBadInput` for input or output trouble, and `kExitBadUsage` for bad options.
 */
#include "plot/plot_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/options.h"
#include "companion/output_file.h"
#include "companion/results_header.h"
#include "companion/results_reader.h"
#include "plot/figure_format.h"
#include "plot/plot_figure.h"
#include "plot/plot_outputs.h"
#include "plot/summary.h"
#include "plot/summary_output.h"

namespace floodwave::plot {
namespace {

constexpr std::string_view kProgram = "floodwave-plot";

constexpr std::string_view kUsage =
    "usage: floodwave-plot [-o OUT.svg|.png|.pdf] [--csv OUT.csv|-] [--summary] [--summary-csv OUT.csv|-]\n"
    "                      [--from T] [--to T] [--stage] [--loop] [--force] RESULTS [RESULTS...]\n";

constexpr std::string_view kHelp =
    "Reads results files written by floodwave and draws their hydrographs,\n"
    "writes their rows as CSV and summarises each run.\n"
    "\n"
    "  -o OUT.svg            the plot (three panels: discharge, depth, velocity);\n"
    "                        a name ending in .png or .pdf draws it as PNG or PDF\n"
    "  --csv OUT.csv         every row and station as CSV; - for standard output\n"
    "  --summary             the summary table on standard output\n"
    "  --summary-csv OUT.csv the summary, one CSV line per station; - for standard output\n"
    "  --from T, --to T      draw only this stretch of time: seconds (1800)\n"
    "                        or hours and minutes (0:30)\n"
    "  --stage               the water level above the bed at the downstream end\n"
    "                        (Jf * (LT - x) + depth) in place of the depth\n"
    "  --force               replace output files that exist\n"
    "  --help                this text\n"
    "\n"
    "Without an output option the plot goes beside the first results file\n"
    "(its name with .svg added) and the summary to standard output. Several\n"
    "results files are overlaid in one plot and follow one another in the CSV.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or an output that cannot be written,\n"
    "2 bad usage.\n";

// An empty `plot`, `csv` or `summary_csv` means that output was not asked for. For `csv` and
// `summary_csv`, the value "-" means standard output.
struct Options {
  std::optional<std::string> plot, csv, summary_csv;
  FigureOptions window;
  bool summary = false;
  bool force = false;
  bool help = false;
  std::vector<std::string> inputs;
};

// Options with a described value are read with `Value`, and those with an empty description are
// read with `Flag`. "-h" is folded into `help` by `Parse`.
constexpr companion::OptionSpec kOptions[] = {{"-o", "a file name"},
                                              {"--csv", "a file name"},
                                              {"--summary-csv", "a file name"},
                                              {"--summary", ""},
                                              {"--force", ""},
                                              {"--help", ""},
                                              {"--from", "a time"},
                                              {"--to", "a time"},
                                              {"--stage", ""},
                                              {"--loop", ""},
                                              {"-h", ""}};

// The options, or the complaint that goes before the usage.
std::optional<Options> Parse(std::span<const std::string> args, std::string& complaint) {
  const std::optional<companion::ParsedOptions> parsed = companion::ParseOptions(args, kOptions, complaint);
  if (!parsed) return std::nullopt;
  Options o;
  o.plot = parsed->Value("-o");
  o.csv = parsed->Value("--csv");
  o.summary_csv = parsed->Value("--summary-csv");
  o.summary = parsed->Flag("--summary");
  o.force = parsed->Flag("--force");
  o.window.stage = parsed->Flag("--stage");
  o.window.loop = parsed->Flag("--loop");
  o.help = parsed->Flag("--help") || parsed->Flag("-h");
  // Inputs keep their order: the plain words first, then those in `after_end`.
  o.inputs = parsed->words;
  o.inputs.insert(o.inputs.end(), parsed->after_end.begin(), parsed->after_end.end());
  // Help returns before any other check, so "--help" works even with a bad time or no results
  // file.
  if (o.help) return o;
  // Each option name is paired with the `FigureOptions` field it fills. For example, "--from 0:30"
  // stores 1800. A text `ParseTime` rejects ends parsing with the complaint.
  for (const auto& [name, bound] : {std::pair{"--from", &o.window.from}, std::pair{"--to", &o.window.to}}) {
    if (const std::optional<std::string> text = parsed->Value(name)) {
      *bound = ParseTime(*text);
      if (!*bound) {
        complaint =
            std::string(name) + " " + *text + ": not a time (seconds such as 1800, or h:mm such as 0:30)";
        return std::nullopt;
      }
    }
  }
  // This check applies only when both bounds are given. Equal bounds are rejected as well, so
  // "--from 1800 --to 0:30" fails.
  if (o.window.from && o.window.to && !(*o.window.from < *o.window.to)) {
    complaint = "--from must come before --to";
    return std::nullopt;
  }
  if (o.inputs.empty()) {
    complaint = "no results file given";
    return std::nullopt;
  }
  if (o.plot == "-") {
    complaint = "-o needs a file name (the plot is not written to standard output)";
    return std::nullopt;
  }
  // With no output option, an input "run1.out" gives the plot "run1.out.svg" plus the summary
  // table. Because this default sets `summary`, it also counts towards the standard-output limit
  // below.
  if (!o.plot && !o.csv && !o.summary_csv && !o.summary) {
    o.plot = o.inputs.front() + ".svg";
    o.summary = true;
  }
  // This counts the outputs that claim standard output. For example, "--csv -" together with
  // "--summary" gives 2 and is rejected.
  const int to_stdout = (o.csv == "-") + (o.summary_csv == "-") + (o.summary ? 1 : 0);
  if (to_stdout > 1) {
    complaint = "only one of --csv -, --summary-csv - and --summary can write to standard output";
    return std::nullopt;
  }
  return o;
}

class Reporter {
 public:
  explicit Reporter(std::ostream& err) : err_(err) {}
  // A line of 0 or less and an empty kind are left out. A full message reads "floodwave-plot:
  // a.out:12: warning: text".
  void Say(std::string_view file, std::int64_t line, std::string_view kind, std::string_view text) {
    err_ << kProgram << ": " << file;
    if (line > 0) err_ << ':' << line;
    err_ << ": ";
    if (!kind.empty()) err_ << kind << ": ";
    err_ << text << '\n';
  }

 private:
  std::ostream& err_;
};

// One results file on its way through the outputs.
struct Run {
  std::string name;
  std::optional<companion::ResultsHeader> header;
  std::unique_ptr<SummaryBuilder> summary;
  companion::ReadResult read;
  std::int64_t rows_without_time = 0;
};

}  // namespace

int RunPlotCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string complaint;
  const std::optional<Options> parsed = Parse(args, complaint);
  if (!parsed) {
    err << kProgram << ": " << complaint << '\n' << kUsage;
    return kExitBadUsage;
  }
  const Options& o = *parsed;
  if (o.help) {
    out << kUsage << '\n' << kHelp;
    if (!FormatBuiltIn(FigureFormat::kPng)) out << "\nThis floodwave-plot is built without PNG and PDF.\n";
    // The exit status depends on whether writing the help text succeeded.
    return out.flush() ? kExitOk : kExitBadInput;
  }
  // The figure format comes from the name given with -o, for example .png or .pdf.
  const FigureFormat format = o.plot ? FormatOfName(*o.plot) : FigureFormat::kSvg;
  if (!FormatBuiltIn(format)) {
    err << kProgram << ": -o " << *o.plot << ": " << FormatName(format)
        << " is not built into this floodwave-plot (it needs librsvg and cairo when it is built); "
           "a name ending in .svg writes SVG\n";
    return kExitBadUsage;
  }
  Reporter report(err);

  // Every output is checked before anything is read, so that a name that
  // is taken costs no time; each appears only once everything is written.
  OutputRequest request;
  request.figure = o.plot;
  request.rows_csv = o.csv;
  request.summary_csv = o.summary_csv;
  request.summary_table = o.summary;
  request.window = o.window;
  request.inputs = o.inputs.size();
  request.force = o.force;
  const std::vector<std::unique_ptr<PlotOutput>> outputs = MakePlotOutputs(request, out);
  // Every named output is compared with every input. The error_code overload of `equivalent`
  // returns false when a path does not exist yet, so a new output name passes.
  for (const auto& output : outputs) {
    const companion::OutputFile& f = output->file();
    if (f.is_stdout()) continue;
    for (const std::string& name : o.inputs) {
      std::error_code ec;
      if (std::filesystem::equivalent(f.path(), name, ec)) {
        // Even with --force: the file being read is never the output.
        report.Say(f.path(), 0, "", "is a results file being read");
        return kExitBadInput;
      }
    }
  }
  // Outputs are opened only after every name has passed the check above. The first one that fails
  // ends the command with exit 1.
  for (const auto& output : outputs) {
    if (!output->file().Open()) {
      report.Say(output->file().path(), 0, "", output->file().error());
      return kExitBadInput;
    }
  }

  // Rows sent to standard output cannot be taken back: the files are
  // checked whole first, so that bad input leaves nothing written there.
  if (o.csv == "-") {
    for (const std::string& name : o.inputs) {
      // Empty handlers make this pass a validation only. With "--csv -", each file is therefore
      // read twice.
      const companion::ReadResult check = companion::ReadResultsFile(name, {});
      if (!check.ok) {
        report.Say(name, check.error.line, "", check.error.text);
        return kExitBadInput;
      }
    }
  }

  // The vector is sized up front because the lambdas capture `run` by reference and `finished`
  // keeps pointers into it; growing it would move the elements.
  std::vector<Run> runs(o.inputs.size());
  for (std::size_t i = 0; i < o.inputs.size(); ++i) {
    Run& run = runs[i];
    run.name = o.inputs[i];
    companion::RowHandlers handlers;
    // The summary builder is created here, and `on_row` uses it, so the rows rely on the header
    // having come first.
    handlers.on_header = [&](const companion::ResultsHeader& header) {
      run.header = header;
      run.summary = std::make_unique<SummaryBuilder>(run.name, *run.header);
      // The index `i` tells each output which file its header and rows belong to.
      for (const auto& output : outputs) output->Begin(i, run.name, *run.header);
    };
    handlers.on_row = [&](const companion::Row& row) {
      run.summary->Add(row);
      if (!row.time.known()) ++run.rows_without_time;
      for (const auto& output : outputs) output->Add(i, row);
    };
    run.read = companion::ReadResultsFile(run.name, handlers);
    // A read error returns before `CommitTogether`, so none of the opened outputs are committed.
    if (!run.read.ok) {
      report.Say(run.name, run.read.error.line, "", run.read.error.text);
      return kExitBadInput;
    }
    for (const companion::Note& n : run.read.warnings) report.Say(run.name, n.line, "warning", n.text);
    for (const companion::Note& n : run.read.notes) report.Say(run.name, n.line, "note", n.text);
    if (run.rows_without_time > 0) {
      // For example, 3 unknown times give "3 rows without a printed time (asterisks) are left
      // out...".
      report.Say(run.name, 0, "note",
                 std::to_string(run.rows_without_time) + (run.rows_without_time == 1 ? " row" : " rows") +
                     " without a printed time (asterisks) are left out of the plot and the volumes");
    }
  }

  std::vector<RunSummary> summaries;
  summaries.reserve(runs.size());
  for (Run& run : runs) {
    // `Finish` receives the whole read result. The notes that `SummaryNotes` derives from the
    // finished summary are reported against the file's name.
    summaries.push_back(run.summary->Finish(run.read));
    for (const SummaryNote& n : SummaryNotes(summaries.back())) report.Say(run.name, 0, n.kind, n.text);
  }
  std::vector<FinishedRun> finished;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // These pointers refer to `runs` and `summaries`. Neither vector changes size after this
    // point, so the pointers stay valid while the outputs finish.
    finished.push_back({&runs[i].name, &*runs[i].header, &runs[i].read, &summaries[i]});
  }
  for (const auto& output : outputs) {
    std::vector<std::string> notes;
    std::string failure;
    // The first output whose `Finish` fails stops the command before anything is committed. The
    // notes of an output are reported only when it succeeds.
    if (!output->Finish(finished, notes, failure)) {
      report.Say(output->file().path(), 0, "", failure);
      return kExitBadInput;
    }
    for (const std::string& n : notes) report.Say(output->file().path(), 0, "note", n);
  }

  // The outputs appear together or not at all.
  std::vector<companion::OutputFile*> files;
  for (const auto& output : outputs) files.push_back(&output->file());
  // `CommitTogether` returns the file that could not be committed, or null when every file was
  // committed.
  if (companion::OutputFile* failed = companion::OutputFile::CommitTogether(files)) {
    report.Say(failed->path(), 0, "", failed->error());
    // The extra note is given only when the failed file is a named one and more than one named
    // output was asked for. A failure on standard output gets no such note.
    const auto named =
        std::count_if(files.begin(), files.end(), [](companion::OutputFile* f) { return !f->is_stdout(); });
    if (!failed->is_stdout() && named > 1)
      report.Say(failed->path(), 0, "note", "no other output was written either");
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace floodwave::plot
