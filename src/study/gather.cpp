/*
 * Builds study.csv from the study's parameter list, one row at a time. A refused row is reported
 * from its own cells. Any other row is reported through its run directory's reading, plus the
 * lines of its summary when the run gave a result and its status says the summary was written. The
 * table, the figure and the optional wide table are opened first. The figure and wide table are
 * drawn from the table's text as written, and all are committed together only after every step
 * succeeded. Counts of outcomes and suspects are printed last.
 */
#include "study/gather.h"

#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/output_file.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"
#include "companion/summary_csv.h"
#include "study/answers_file.h"
#include "study/parameters_list.h"
#include "study/run_state.h"
#include "study/run_status.h"
#include "study/study_figure.h"
#include "study/study_files.h"
#include "study/study_table.h"
#include "study/suspect_run.h"
#include "study/wide_table.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "floodwave-study: ";

// Reads the whole file into memory. There is nothing when it cannot be opened.
std::optional<std::string> ReadSmallFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the study keeps of each summary line: the station's columns, then
// those the summary gained later (how the peak was found, the section's
// celerities, the run's data as its header page printed them).
constexpr std::size_t kLaterColumns =
    companion::kSummaryColumnCount - companion::IndexOf(companion::SummaryColumn::kPeakStatus);
using SummaryRow = std::array<std::string, companion::kStudyColumnCount + kLaterColumns>;

// The run's data bear the names of a study's parameters (m, Jf, n, NDIV):
// in study.csv they carry this prefix.
constexpr std::string_view kPrintedPrefix = "header_";

// k counts from kPeakStatus in the summary's column order. A column from kB to kNDIV gets the
// prefix. For example, the column at kPeakStatus + k that is kNDIV becomes "header_" plus its
// name, so it cannot clash with a parameter column called NDIV.
std::string LaterColumnName(std::size_t k) {
  using companion::SummaryColumn;
  const std::size_t index = companion::IndexOf(SummaryColumn::kPeakStatus) + k;
  // This relies on the run-data columns lying together, from kB to kNDIV, after kPeakStatus.
  const bool run_data =
      index >= companion::IndexOf(SummaryColumn::kB) && index <= companion::IndexOf(SummaryColumn::kNDIV);
  return (run_data ? std::string(kPrintedPrefix) : std::string()) +
         std::string(companion::kSummaryColumnNames[index]);
}

// The station columns of each line of a run's summary, read by the table
// the summary was written by; nothing, with `problem` set, when it cannot
// be read or names its columns otherwise.
std::optional<std::vector<SummaryRow>> ReadSummary(const fs::path& file, std::string& problem) {
  const std::optional<std::string> text = ReadSmallFile(file);
  if (!text) {
    problem = "cannot be read";
    return std::nullopt;
  }
  const auto lines = companion::ReadSummaryCsv(*text, problem);
  if (!lines) return std::nullopt;
  std::vector<SummaryRow> rows;
  for (const companion::SummaryCells& cells : *lines) {
    SummaryRow row;
    // The row is two spans: kStudyColumnCount cells from kFirstStudyColumn, then every cell from
    // kPeakStatus to the end. They must match the header names Gather writes after "suspect".
    for (std::size_t k = 0; k < companion::kStudyColumnCount; ++k) {
      row[k] = cells[companion::IndexOf(companion::kFirstStudyColumn) + k];
    }
    for (std::size_t k = 0; k < kLaterColumns; ++k) {
      row[companion::kStudyColumnCount + k] =
          cells[companion::IndexOf(companion::SummaryColumn::kPeakStatus) + k];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every field is kept as the text of its CSV cell. An empty string leaves that cell empty.
struct RunReport {
  Outcome outcome = Outcome::kMissing;
  std::string exit_status;
  std::string last_time_s;
  std::string reason;
  std::string suspect;  // why a result may not be one
  std::vector<SummaryRow> summary;
};

RunReport ReportRun(const fs::path& run_dir, const RunParameters& parameters) {
  RunReport report;
  const RunReading run = ReadRun(run_dir, parameters);
  report.outcome = run.outcome;
  report.reason = run.reason;
  report.suspect = run.suspect;
  // Without a status, the exit status, last time and summary cells stay empty.
  if (!run.status) return report;
  const RunStatus& status = *run.status;
  // A negative exit status leaves the cell empty.
  if (status.exit_status >= 0) report.exit_status = std::to_string(status.exit_status);
  if (status.last_time_s) {
    char time[32];
    // With no format given, to_chars writes the shortest text that reads back as the same value.
    const auto end = std::to_chars(time, time + sizeof time, *status.last_time_s);
    report.last_time_s.assign(time, end.ptr);
  }
  // An unreadable summary keeps the outcome but replaces the reason with the problem.
  if (IsResult(run.outcome) && status.summary == "written") {
    std::string problem;
    if (auto rows = ReadSummary(run_dir / kSummaryName, problem)) {
      report.summary = std::move(*rows);
    } else {
      report.reason = "summary unreadable: " + problem;
    }
  }
  return report;
}

}  // namespace

int Gather(const fs::path& dir, bool wide, std::ostream& out, std::ostream& err) {
  std::optional<ParametersList> list = ParametersList::Open(dir, err);
  if (!list) return 1;
  const std::vector<std::string>& header = list->header();
  // Every parameter column after the fixed ones goes into study.csv. Only those without
  // kLabelPrefix are passed to the figure.
  const std::vector<std::string> names(header.begin() + kFixedParameterColumns, header.end());
  // The parameters drawn against: the user's labels are not.
  std::vector<std::string> drawn;
  for (const std::string& name : names) {
    if (!name.starts_with(kLabelPrefix)) drawn.push_back(name);
  }

  // The table and its figure replace those of an earlier gather together,
  // or neither does.
  const fs::path csv = dir / kStudyCsvName;
  const fs::path svg = dir / kStudySvgName;
  const fs::path wide_csv = dir / kStudyWideName;
  companion::OutputFile study(csv.string(), true);
  companion::OutputFile figure(svg.string(), true);
  companion::OutputFile wide_table(wide_csv.string(), true);
  // The wide table's file is made in any case, but it is opened and committed only with `wide`.
  std::vector<companion::OutputFile*> outputs = {&study, &figure};
  if (wide) outputs.push_back(&wide_table);
  for (companion::OutputFile* f : outputs) {
    if (!f->Open()) {
      err << kTag << f->path() << ": cannot be written: " << f->error() << "\n";
      return 1;
    }
  }
  // The header's order must match the cells written for each row below: prefix, status cells, then
  // the SummaryRow.
  std::string text = "run,line";
  for (const std::string& name : names) text += "," + name;
  text += ",ending,exit_status,last_time_s,reason,suspect";
  for (const std::string_view name : companion::kStudyColumnNames) text += "," + std::string(name);
  for (std::size_t k = 0; k < kLaterColumns; ++k) text += "," + LaterColumnName(k);
  study.Write(text + "\n");

  std::map<Outcome, std::size_t> counts;
  std::size_t suspects = 0;
  bool bad = false;
  // Next gives nothing both at the end and on a bad line. `bad` tells the two apart.
  while (const std::optional<std::vector<std::string>> parameters_row = list->Next(err, bad)) {
    const std::vector<std::string>& fields = *parameters_row;
    const std::string& run = fields[0];
    // The run name and line are written as they are, while the parameter cells go through CsvCell.
    std::string prefix = run + "," + fields[1];
    for (std::size_t k = kFixedParameterColumns; k < fields.size(); ++k) {
      prefix += "," + companion::CsvCell(fields[k]);
    }
    RunReport report;
    // A refused row never had a run directory, so none is read. Its reason comes from its own
    // third and fourth cells.
    if (fields[2] == "refused") {
      report.outcome = Outcome::kRefused;
      report.reason = fields[3] + ": " + fields[4];
    } else {
      report = ReportRun(dir / kRunsDir / run, list->ParametersOf(fields));
    }
    // The map orders the final counts by Outcome's ordering, not by first appearance.
    ++counts[report.outcome];
    if (!report.suspect.empty()) ++suspects;
    const std::string status_cells = "," + std::string(NameOf(report.outcome)) + "," + report.exit_status +
                                     "," + report.last_time_s + "," + companion::CsvCell(report.reason) +
                                     "," + companion::CsvCell(report.suspect);
    // A run with no summary still gets one line, with every summary cell empty.
    if (report.summary.empty()) report.summary.push_back({});
    for (const SummaryRow& row : report.summary) {
      text = prefix + status_cells;
      for (const std::string& cell : row) text += "," + companion::CsvCell(cell);
      study.Write(text + "\n");
    }
  }
  // A bad row returns before CommitTogether, so no output from this gather is committed.
  if (bad) return 1;
  // The figure is drawn from the table as written, before either appears.
  const std::optional<std::string> written = study.WrittenSoFar();
  if (!written) {
    err << kTag << csv.string() << ": cannot be written: " << study.error() << "\n";
    return 1;
  }
  if (!DrawStudy(*written, figure, drawn, err)) return 1;
  if (wide && !WriteWideTable(*written, wide_table, err)) return 1;
  if (companion::OutputFile* failed = companion::OutputFile::CommitTogether(outputs)) {
    err << kTag << failed->path() << ": cannot be written: " << failed->error() << "\n";
    return 1;
  }

  std::size_t total = 0;
  // The total counts parameter rows, not lines of study.csv. A run with three stations counts
  // once.
  for (const auto& [outcome, count] : counts) total += count;
  out << total << " rows:";
  const char* separator = " ";
  for (const auto& [outcome, count] : counts) {
    out << separator << count << " " << NameOf(outcome);
    separator = ", ";
  }
  // The printed line reads, for example, "12 rows: 10 …, 2 …, 1 suspect".
  if (suspects > 0) out << ", " << suspects << " suspect";
  out << "\n" << csv.string() << "\n" << svg.string() << "\n";
  if (wide) out << wide_csv.string() << "\n";
  return 0;
}

}  // namespace floodwave::study
