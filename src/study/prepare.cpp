/*
 * Turns a table of parameter rows into a study directory, and rewrites the jobs list and Slurm
 * script of a study that has moved. Prepare first reads and checks everything: the table, its
 * defaults, the programs, the target directory, and every row through CheckRow. Only then does it
 * create the directory, write the marker and a run directory with an answers file for each
 * accepted row. It builds the jobs list, the list of rows, the refused rows, the run-to-line map
 * and the Slurm script in memory, then writes each one whole. Any failure after creation goes
 * through one cleanup that removes what this call made. PrepareAgain rereads a study's jobs list
 * and script, keeps the user's own #SBATCH options, and commits both files together.
 */
#include "study/prepare.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/output_file.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"
#include "study/answers_file.h"
#include "study/program_paths.h"
#include "study/row_check.h"
#include "study/run_status.h"
#include "study/slurm_script.h"
#include "study/study_files.h"
#include "study/study_table.h"
#include "study/transfer.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "floodwave-study: ";

// Returns nothing when the file cannot be opened or when ReadTable gives no table. Either way the
// reason is already on `err`, so callers only need to return 1.
std::optional<Table> LoadTable(const fs::path& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << kTag << path.string() << ": cannot be read\n";
    return std::nullopt;
  }
  TableOrError read = ReadTable(path.string(), in);
  if (!read.table) err << kTag << Describe(read.error) << "\n";
  return std::move(read.table);
}

// The entries prepare and the later steps write into a study directory,
// and the marker if asked: --force replaces them and leaves anything else
// alone, and a prepare that fails removes them again.
bool ClearStudy(const fs::path& dir, bool marker, std::ostream& err) {
  // Each name goes through remove_all, whether it is a file or a directory. A name that is absent
  // is not an error, and the first failure stops the loop with the remaining names left in place.
  for (const std::string_view name :
       {kRunsDir, kJobsName, kSlurmName, kParametersName, kRefusedName, kJobLogName, kRunLockName,
        kStudyCsvName, kStudySvgName, kJobLinesName, kSlurmLogDir, kStudyWideName, kMarkerName}) {
    // A forced prepare keeps the marker so the directory stays a study. The cleanup of a failed
    // prepare passes true only when this call wrote the marker itself.
    if (name == kMarkerName && !marker) continue;
    std::error_code ec;
    fs::remove_all(dir / name, ec);
    if (ec) {
      err << kTag << (dir / name).string() << ": cannot remove: " << ec.message() << "\n";
      return false;
    }
  }
  return true;
}

// The first few names in a directory, sorted, for a message.
std::string SomeNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // If the directory cannot be read, `ec` is set and the loop sees no entries, so the message then
  // names nothing.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  constexpr std::size_t kShown = 5;
  std::string text;
  // With 7 names, the first five are joined by commas and followed by ", ... (7 in all)". Five or
  // fewer are all shown.
  for (std::size_t k = 0; k < names.size() && k < kShown; ++k) {
    text += (k == 0 ? "" : ", ") + names[k];
  }
  if (names.size() > kShown) text += ", ... (" + std::to_string(names.size()) + " in all)";
  return text;
}

// The largest array a Slurm cluster takes, from its MaxArraySize (indexes
// 0 to MaxArraySize - 1: tasks 1 to MaxArraySize - 1), as `scontrol show
// config` gives it where sbatch is on PATH. Nothing, with `why`, otherwise.
std::optional<std::size_t> ClusterArrayLimit(std::string& why) {
  // sbatch is only checked for being present. Without it this machine is not taken to submit to a
  // cluster, and scontrol is never asked.
  if (!FindProgram("sbatch", std::nullopt)) {
    why = "sbatch is not on PATH here";
    return std::nullopt;
  }
  const std::optional<fs::path> scontrol = FindProgram("scontrol", std::nullopt);
  if (!scontrol) {
    why = "scontrol is not on PATH here";
    return std::nullopt;
  }
  // The path is shell-quoted because popen hands the command to the shell. Standard error is
  // dropped, so a failure shows only as a nonzero status from pclose.
  const std::string command = ShellWord(scontrol->string()) + " show config 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    why = "scontrol cannot be started";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // The whole output is read before pclose, which waits for scontrol to end.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (pclose(pipe) != 0) {
    why = "scontrol show config found no cluster";
    return std::nullopt;
  }
  // Set in advance, so every path that finds no usable line returns with this reason.
  why = "scontrol show config gave no MaxArraySize";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("MaxArraySize")) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::size_t first = line.find_first_not_of(' ', equals + 1);
    std::size_t size = 0;
    const char* end = line.data() + line.size();
    // When only spaces follow '=', parsing runs over an empty range, which from_chars reports as
    // an error, so that line is skipped.
    const auto read = first == std::string::npos ? std::from_chars(end, end, size)
                                                 : std::from_chars(line.data() + first, end, size);
    // MaxArraySize=1001 gives 1000 tasks. A value below 2 would allow no task 1, so it is passed
    // over and the search goes on.
    if (read.ec == std::errc() && size >= 2) return size - 1;
  }
  return std::nullopt;
}

// A cell or a reason as the study repeats it (on standard error, in
// refused.csv and parameters.csv): cut when long, saying how long it was,
// so that a runaway cell of megabytes is not written out again and again.
std::string Cut(std::string_view text) {
  constexpr std::size_t kLongest = 200;
  constexpr std::size_t kKept = 120;
  // A 500-character cell becomes its first 120 characters followed by "... (cut: 500 characters)".
  // A cell of 200 characters or fewer passes unchanged.
  if (text.size() <= kLongest) return std::string(text);
  return std::string(text.substr(0, kKept)) + "... (cut: " + std::to_string(text.size()) + " characters)";
}

// A new file holding `text`, under its name only once it is whole.
bool WriteText(const fs::path& file, const std::string& text, std::ostream& err) {
  companion::OutputFile out(file.string(), false);
  // Open, Write and Commit are tried in turn. A failure at any step falls through to the single
  // message, which takes its reason from out.error().
  if (out.Open()) {
    out.Write(text);
    if (out.Commit()) return true;
  }
  err << kTag << file.string() << ": cannot be written: " << out.error() << "\n";
  return false;
}

// The values of a row for the list of rows: as the program holds them for
// an accepted row, the cells' own texts for a refused one.
std::string ParameterCells(const RowCells& cells, const CheckedRow& row, bool with_fraction) {
  std::string text;
  // Each column writes its leading comma, so the text follows the run,line,outcome,column,reason
  // prefix directly. DT_FRACTION is dropped from every row exactly when the header drops it, which
  // keeps rows and header aligned.
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    const Column column = static_cast<Column>(k);
    if (column == Column::DT_FRACTION && !with_fraction) continue;
    text += ",";
    if (row.refusal) {
      // A refused row repeats its cells as typed, cut when long. An absent cell leaves its column
      // empty but keeps its comma.
      if (cells[k]) text += companion::CsvCell(Cut(*cells[k]));
      continue;
    }
    // An accepted row writes the values of the run CheckRow prepared, not the cell texts, so a
    // cell that gave no value shows what the run will use.
    const RunData& r = row.run;
    switch (column) {
      case Column::B: text += PlainDecimal(r.B); break;
      case Column::m: text += PlainDecimal(r.m); break;
      case Column::Jf: text += PlainDecimal(r.Jf); break;
      case Column::n: text += PlainDecimal(r.n); break;
      case Column::hn: text += PlainDecimal(r.hn); break;
      case Column::LT: text += PlainDecimal(r.LT); break;
      case Column::TPEAK: text += PlainDecimal(r.TPEAK); break;
      case Column::QMAX: text += PlainDecimal(r.QMAX); break;
      case Column::TDECAY: text += PlainDecimal(r.TDECAY); break;
      case Column::NDIV: text += std::to_string(r.NDIV); break;
      case Column::DT: text += PlainDecimal(r.DT); break;
      case Column::DT_FRACTION:
        // This cell stays empty when the row has no fraction, even though the column is present
        // for other rows.
        if (row.DT_FRACTION) text += PlainDecimal(*row.DT_FRACTION);
        break;
      case Column::TMAX: text += PlainDecimal(r.TMAX); break;
      case Column::NSTAT1: text += std::to_string(r.NSTAT[0]); break;
      case Column::NSTAT2: text += std::to_string(r.NSTAT[1]); break;
      case Column::NSTAT3: text += std::to_string(r.NSTAT[2]); break;
      case Column::NFREQ: text += std::to_string(r.NFREQ); break;
    }
  }
  return text;
}

}  // namespace

int Prepare(const PrepareOptions& options, std::ostream& out, std::ostream& err) {
  // ---- Read and check everything before anything is created ----
  std::optional<Table> table = LoadTable(options.table, err);
  if (!table) return 1;
  std::optional<Table> defaults;
  if (options.defaults) {
    defaults = LoadTable(*options.defaults, err);
    if (!defaults) return 1;
  }
  // MergeDefaults takes both tables by move. `study` below refers into `merged`, which must
  // outlive every use of it.
  StudyOrError merged = MergeDefaults(std::move(*table), std::move(defaults));
  if (!merged.study) {
    err << kTag << Describe(merged.error) << "\n";
    return 1;
  }
  const Study& study = *merged.study;

  // The path is resolved once here, and every line of the jobs list repeats it.
  const std::optional<fs::path> program = FindProgram("floodwave", options.program);
  if (!program) {
    err << kTag
        << (options.program ? options.program->string() + ": does not exist or is not executable\n"
                            : std::string("the floodwave program is neither beside "
                                          "floodwave-study nor on PATH: give --program PATH\n"));
    return 1;
  }
  const std::optional<fs::path> plot =
      options.no_summary ? std::nullopt : FindProgram("floodwave-plot", options.plot);
  // Only a plot program the user named stops the prepare when it cannot be found. One that was
  // merely searched for and not found gets a warning after the study is written.
  if (options.plot && !plot) {
    err << kTag << options.plot->string() << ": does not exist or is not executable\n";
    return 1;
  }

  std::error_code ec;
  // Errors from exists and is_directory are not checked here. A path that cannot be examined reads
  // as absent, and create_directories reports the problem later.
  if (fs::exists(options.dir, ec) && !fs::is_directory(options.dir, ec)) {
    err << kTag << options.dir.string() << ": exists and is not a directory\n";
    return 1;
  }
  const bool existed = fs::is_directory(options.dir, ec);
  // `was_study` later decides both whether this call writes the marker and whether a failed
  // prepare removes it.
  const bool was_study = existed && fs::exists(options.dir / kMarkerName, ec);
  if (existed && !fs::is_empty(options.dir, ec)) {
    // Only what a study made may be replaced: a directory prepare never
    // marked may hold anything of the user's, under any name.
    if (!was_study) {
      err << kTag << options.dir.string() << ": not empty and not a study (no " << kMarkerName
          << "): it holds " << SomeNames(options.dir) << "; give a new or empty directory\n";
      return 1;
    }
    if (!options.force) {
      err << kTag << options.dir.string()
          << ": holds a study already (--force prepares a new study in its place)\n";
      return 1;
    }
  }
  std::vector<RowCells> cells;
  std::vector<CheckedRow> rows;
  bool with_fraction = false;
  std::size_t accepted = 0;
  // Every row is checked before anything is written. `cells` and `rows` stay index-aligned with
  // study.table.rows, which the writing loop relies on.
  for (const TableRow& row : study.table.rows) {
    cells.push_back(study.CellsOf(row));
    rows.push_back(CheckRow(cells.back()));
    // One row with a DT_FRACTION cell adds that column to the header and to every row.
    if (CellOf(cells.back(), Column::DT_FRACTION)) with_fraction = true;
    if (!rows.back().refusal) ++accepted;
  }

  // ---- Write the study: the marker first; on failure, nothing stays ----
  const fs::path dir = fs::absolute(options.dir).lexically_normal();
  // A forced prepare clears the earlier study's entries but keeps its marker. If clearing fails,
  // whatever could not be removed stays in place.
  if (existed && !ClearStudy(dir, false, err)) return 1;
  // The highest directory this prepare creates.
  fs::path made = dir;
  // For /a/b/c where only /a exists, `made` climbs to /a/b, so the cleanup removes exactly the
  // directories this call creates. The loop stops at the root.
  while (!existed && made.has_relative_path() && !fs::exists(made.parent_path(), ec)) {
    made = made.parent_path();
  }
  // Every failure from here on returns through this lambda. An existing directory loses only the
  // study's entries, and the marker only if this call wrote it. A new directory is removed from
  // its highest new ancestor. Errors during cleanup are discarded.
  const auto failed = [&] {
    std::error_code ignored;
    if (existed) {
      std::ostringstream unused;
      ClearStudy(dir, !was_study, unused);
    } else {
      fs::remove_all(made, ignored);
    }
    return 1;
  };
  fs::create_directories(dir, ec);
  if (ec) {
    err << kTag << dir.string() << ": cannot be created: " << ec.message() << "\n";
    return failed();
  }
  // The marker is written before anything else, so even a partly written directory is recognised
  // as a study by a later --force.
  if (!was_study &&
      !WriteText(dir / kMarkerName,
                 "A study prepared by floodwave-study: prepare --force replaces its files.\n", err)) {
    return failed();
  }
  for (const std::string_view sub : {kRunsDir, kSlurmLogDir}) {
    fs::create_directory(dir / sub, ec);
    if (ec) {
      err << kTag << (dir / sub).string() << ": cannot be created: " << ec.message() << "\n";
      return failed();
    }
  }
  // Runs are numbered over all rows, refused ones included, so a run's number is its row's place
  // in the table, and the width fits the largest number.
  const std::size_t width = RunNameWidth(rows.size());
  std::string jobs;
  // `lines` counts the jobs-list lines begun so far, and `in_line` counts the runs on the current
  // line.
  std::size_t lines = 0;
  std::size_t in_line = 0;
  std::string parameters = "run,line,outcome,column,reason";
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    if (static_cast<Column>(k) == Column::DT_FRACTION && !with_fraction) continue;
    parameters += "," + std::string(kColumnNames[k]);
  }
  for (const std::string& label : study.labels) parameters += "," + companion::CsvCell(label);
  parameters += "\n";
  std::string refused = "line,column,reason\n";
  std::string job_lines = "run,jobs_line\n";
  // Each jobs line starts with this executable's own path, shell-quoted, so every line is a
  // complete command.
  const std::string self = ShellWord(SelfPath().string());
  std::string program_words = " job --program " + ShellWord(program->string());
  if (plot) program_words += " --plot " + ShellWord(plot->string());

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const CheckedRow& row = rows[k];
    const std::size_t line = study.table.rows[k].line;
    const std::string name = RunName(k + 1, width);
    parameters += name + "," + std::to_string(line) + ",";
    // A refused row still gets a run name and a line in the list of rows, but no run directory and
    // no place in the jobs list.
    if (row.refusal) {
      const std::string column(NameOf(row.refusal->column));
      const std::string reason = Cut(row.refusal->reason);
      parameters += "refused," + column + "," + companion::CsvCell(reason);
      refused += std::to_string(line) + "," + column + "," + companion::CsvCell(reason) + "\n";
      err << kTag << study.table.file << ":" << line << ": " << column << ": " << reason
          << ": row refused, no run\n";
    } else {
      parameters += "run,,";
      const fs::path run_dir = dir / kRunsDir / name;
      fs::create_directory(run_dir, ec);
      if (ec) {
        err << kTag << run_dir.string() << ": cannot be created: " << ec.message() << "\n";
        return failed();
      }
      if (!WriteText(run_dir / kAnswersName, AnswersText(row.run), err)) return failed();
      // With batch 3 and five accepted runs, the jobs list gets two lines, the first with three
      // runs and the second with two. job_lines maps each run to its line, counted from 1.
      if (in_line == options.batch) {
        jobs += "\n";
        in_line = 0;
      }
      if (in_line == 0) {
        jobs += self + program_words;
        ++lines;
      }
      // Relative to the study: a copied or moved study runs where it is.
      jobs += " " + std::string(kRunsDir) + "/" + name;
      ++in_line;
      job_lines += name + "," + std::to_string(lines) + "\n";
    }
    parameters += ParameterCells(cells[k], row, with_fraction);
    for (const std::string& text : study.LabelsOf(study.table.rows[k]))
      parameters += "," + companion::CsvCell(text);
    parameters += "\n";
  }
  // The last line is ended only when it holds runs, so a study with no accepted run gets an empty
  // jobs list.
  if (in_line > 0) jobs += "\n";
  const fs::path slurm = dir / kSlurmName;
  SlurmArray array;
  array.lines = lines;
  // Without an array size of the user's, the cluster's own limit where
  // this machine is one of its, else Slurm's default.
  std::string why_no_limit;
  // The cluster is asked only when the user gave no array size, and only then is `why_no_limit`
  // filled in.
  const std::optional<std::size_t> limit =
      options.array_size ? std::nullopt : ClusterArrayLimit(why_no_limit);
  // ArraySize receives the user's size if given, else the cluster's limit, else nothing.
  array.size = ArraySize(lines, options.array_size ? options.array_size : limit);
  array.throttle = options.throttle;
  array.options = options.sbatch_options;
  // The files are written in this order and the first failure skips the rest. chmod then makes the
  // Slurm script executable.
  if (!WriteText(dir / kJobsName, jobs, err) || !WriteText(dir / kParametersName, parameters, err) ||
      !WriteText(dir / kRefusedName, refused, err) || !WriteText(dir / kJobLinesName, job_lines, err) ||
      !WriteText(slurm, SlurmScript(array), err) || chmod(slurm.c_str(), 0755) != 0) {
    return failed();
  }

  const std::size_t refused_count = rows.size() - accepted;
  out << accepted << " runs prepared in " << dir.string();
  if (refused_count > 0) {
    out << ", " << refused_count << " rows refused (" << (dir / kRefusedName).string() << ")";
  }
  out << "\n";
  if (!plot && !options.no_summary) {
    err << kTag << "floodwave-plot is neither beside floodwave-study nor on PATH: "
        << "the runs will have no summary (give --plot PATH)\n";
  }
  // The follow-up commands are printed only when there is a run to do. The note on the array size
  // says where its limit came from: the user, the cluster, or Slurm's default together with the
  // reason the cluster gave none.
  if (accepted > 0) {
    out << "run them:  floodwave-study run " << ShellWord(dir.string()) << " --jobs N\n"
        << "on Slurm:  " << SbatchCommand(dir, "") << "\n"
        << "           (an array of " << array.size << " tasks"
        << (options.array_size ? ""
            : limit ? ": the cluster's MaxArraySize, from scontrol, allows " + std::to_string(*limit)
                    : ", at most Slurm's default " + std::to_string(kSlurmArrayMax) + ": " + why_no_limit +
                          "; --array-size N for a cluster that allows fewer")
        << ")\n"
        << "then:      floodwave-study gather " << ShellWord(dir.string()) << "\n";
  }
  return 0;
}

bool PreparedHere(const fs::path& dir, std::string_view jobs_text, std::ostream& err) {
  const std::optional<fs::path> elsewhere = PreparedElsewhere(jobs_text, dir);
  // When PreparedElsewhere names no other directory, the list is taken as this study's own and
  // nothing is printed.
  if (!elsewhere) return true;
  err << kTag << (dir / kJobsName).string() << " runs the runs of " << elsewhere->string()
      << ": this study was prepared there by an earlier floodwave-study and copied or moved since. "
      << "Prepare it again where it is (its runs are kept):\n"
      << "  floodwave-study prepare --again " << ShellWord(dir.string()) << "\n";
  return false;
}

int PrepareAgain(const fs::path& given, std::ostream& out, std::ostream& err) {
  const fs::path dir = fs::absolute(given).lexically_normal();
  // Only a directory that carries the marker is rewritten.
  if (!fs::exists(dir / kMarkerName)) {
    err << kTag << dir.string() << ": not a study (no " << kMarkerName << ")\n";
    return 1;
  }
  const auto read = [&err](const fs::path& file) -> std::optional<std::string> {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      err << kTag << file.string() << ": cannot be read\n";
      return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::optional<std::string> jobs = read(dir / kJobsName);
  // The script is read only when the jobs list could be read. Either failure has already been
  // reported by `read`.
  const std::optional<std::string> script = jobs ? read(dir / kSlurmName) : std::nullopt;
  if (!script) return 1;
  std::string problem;
  // On failure `problem` holds the reason, which is printed straight after the file name and
  // colon.
  const std::optional<std::string> relative = RelativeJobsList(*jobs, problem);
  if (!relative) {
    err << kTag << (dir / kJobsName).string() << ":" << problem << "\n";
    return 1;
  }
  const std::optional<SlurmArray> declared = DeclaredArray(*script);
  if (!declared) {
    err << kTag << (dir / kSlurmName).string() << ": declares no array (#SBATCH --array=1-N)\n";
    return 1;
  }
  SlurmArray array = *declared;
  // The array keeps what DeclaredArray read from the script, but `lines` is recounted from the
  // rewritten list, one per newline.
  array.lines = static_cast<std::size_t>(std::count(relative->begin(), relative->end(), '\n'));
  // The user's #SBATCH lines: all but those the script writes itself.
  std::istringstream lines(*script);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("#SBATCH ")) continue;
    // substr(8) drops the "#SBATCH " prefix. The three options skipped below are the ones
    // SlurmScript writes itself, so they are not written twice.
    const std::string option = line.substr(8);
    if (option.starts_with("--job-name=") || option.starts_with("--array=") ||
        option.starts_with("--output=")) {
      continue;
    }
    array.options.push_back(option);
  }
  const fs::path slurm = dir / kSlurmName;
  companion::OutputFile jobs_file((dir / kJobsName).string(), true);
  companion::OutputFile script_file(slurm.string(), true);
  // Both files are opened before either is written. CommitTogether returns null on success, and
  // only then is the script made executable.
  if (jobs_file.Open() && script_file.Open()) {
    jobs_file.Write(*relative);
    script_file.Write(SlurmScript(array));
    companion::OutputFile* files[] = {&jobs_file, &script_file};
    if (companion::OutputFile::CommitTogether(files) == nullptr && chmod(slurm.c_str(), 0755) == 0) {
      out << array.lines << " lines of " << kJobsName << " and " << kSlurmName << " written again in "
          << dir.string() << "\n";
      return 0;
    }
  }
  // The message names whichever file has an error text, checking the jobs file first.
  const companion::OutputFile& failed = jobs_file.error().empty() ? script_file : jobs_file;
  err << kTag << failed.path() << ": cannot be written: " << failed.error() << "\n";
  return 1;
}

}  // namespace floodwave::study
