/*
 * Parses floodwave-study's command line and hands each command to prepare, run, status, gather or
 * job. RunStudyCommand answers --help before any parsing, then passes the remaining words to a
 * function for that command. Each such function parses its own table of options with
 * companion::ParseOptions, checks word counts and numbers, fills its command's options, and calls
 * Prepare or PrepareAgain, RunStudy, Status, Gather or RunJob. Usage mistakes print a message and
 * the usage text to err and return kExitBadUsage, while a program that cannot be found returns
 * kExitBadInput. run and gather call ParseOptions directly instead of Parse, so whatever follows
 * "--" stays separate from their words.
 */
#include "study/study_command.h"

#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "companion/options.h"
#include "study/gather.h"
#include "study/job.h"
#include "study/prepare.h"
#include "study/program_paths.h"
#include "study/run_study.h"
#include "study/slurm_script.h"
#include "study/status.h"
#include "study/study_files.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: floodwave-study prepare TABLE.csv DIR [--defaults FILE] [--program PATH]\n"
    "                                             [--plot PATH | --no-summary] [--batch K] [--force]\n"
    "                                             [--array-size N] [--throttle N]\n"
    "                                             [--sbatch OPTION]...\n"
    "       floodwave-study prepare --again DIR\n"
    "       floodwave-study run DIR [--jobs N] [--resume-failed] [--keep-summaries]\n"
    "                               [--transfer [--remote-study PATH]] [-- PARALLEL-OPTIONS...]\n"
    "       floodwave-study status DIR [--jobs-list | --sbatch-list]\n"
    "       floodwave-study gather DIR [--wide]\n"
    "       floodwave-study job [--program PATH] [--plot PATH] RUN-DIR...\n"
    "       floodwave-study --help\n";

constexpr const char* kHelp =
    "Many runs of floodwave from a table of parameters, run with GNU parallel\n"
    "or as a Slurm array, gathered into one table and one figure.\n"
    "\n"
    "prepare  reads TABLE.csv (a header of answer names: B, m, Jf, n, hn, LT, TPEAK,\n"
    "         QMAX, TDECAY, NDIV, DT or DT_FRACTION, TMAX, NSTAT1, NSTAT2, NSTAT3,\n"
    "         NFREQ; one row per run; a column left out is taken from --defaults\n"
    "         FILE, a one-row table), checks every row as the dialogue would, and\n"
    "         writes DIR/runs/NNNNN/answers.txt per accepted row, DIR/jobs.txt,\n"
    "         DIR/slurm-array.sh, DIR/parameters.csv and DIR/refused.csv.\n"
    "         --program names floodwave and --plot floodwave-plot (default: beside\n"
    "         floodwave-study, else on PATH; --no-summary: none, the runs then write no\n"
    "         summary); --force prepares into an earlier\n"
    "         study's DIR, replacing that study's files only; --batch K puts K runs\n"
    "         on each line of jobs.txt (GNU parallel's start of a job is shared).\n"
    "         The Slurm array runs the whole study in one submission: --array-size N\n"
    "         tasks (default: the lines of jobs.txt, at most the cluster's\n"
    "         MaxArraySize less one from scontrol, else 1000), task I running\n"
    "         lines I, I+N, I+2N, ...; --throttle N runs N tasks at once; each\n"
    "         --sbatch OPTION becomes an #SBATCH line (--time=1:00:00, ...).\n"
    "         The runs are named relative to DIR: a copied or moved study runs\n"
    "         where it is. --again DIR writes jobs.txt and slurm-array.sh again\n"
    "         for a study an earlier version prepared elsewhere, keeping its runs.\n"
    "run      runs DIR/jobs.txt with GNU parallel: --jobs N at a time (on each\n"
    "         machine with --sshlogin), logged in DIR/joblog; --resume-failed runs\n"
    "         only what did not finish or failed. Options after -- go to parallel\n"
    "         as they are (e.g. --sshloginfile FILE). --transfer: the hosts need not\n"
    "         see DIR; each job's run directories are sent, run there by\n"
    "         floodwave-study (on their PATH, or --remote-study PATH), brought back\n"
    "         and removed. --keep-summaries: each finished run then keeps only its\n"
    "         answers, status and summary.\n"
    "status   counts the runs by state (done, refused, suspect, running,\n"
    "         interrupted, failed, missing) and prints the commands that run what\n"
    "         is left: --jobs-list prints only its lines of jobs.txt (for GNU\n"
    "         parallel), --sbatch-list only its sbatch lines.\n"
    "gather   writes DIR/study.csv (parameters, how each run ended, why a result\n"
    "         is suspect, its summary) and DIR/study.svg (each summary figure\n"
    "         against each varied parameter); --wide also DIR/study-wide.csv,\n"
    "         one row per run, each station's columns suffixed with its number.\n"
    "job      one line of jobs.txt: runs floodwave in each RUN-DIR, records how it\n"
    "         went; skips a run another job holds or that already ran.\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage (run: that of GNU parallel,\n"
    "255 when interrupted; status: 0 nothing left to run, 3 runs left that a\n"
    "rerun can finish, 4 only failed runs left).\n";

// Every usage mistake goes through here, so each one prints its own message followed by the full
// usage text.
int BadUsage(std::ostream& err, const std::string& what) {
  err << "floodwave-study: " << what << "\n" << kUsage;
  return kExitBadUsage;
}

// Options with a value and flags, in any order among the positional words.
struct Parsed {
  std::vector<std::string> words;
  std::optional<std::string> defaults, program, plot, jobs, batch, array_size, throttle;
  std::vector<std::string> sbatch;
  bool force = false, resume_failed = false, jobs_list = false, sbatch_list = false, again = false;
  bool no_summary = false;
  std::vector<std::string> passed_on;  // after --
};

// `options` are those the command takes; with `pass_on`, what follows "--"
// is passed on (to GNU parallel), else it is more positional words.
std::optional<Parsed> Parse(std::span<const std::string> args, std::span<const companion::OptionSpec> options,
                            bool pass_on, std::ostream& err, int& status) {
  // `status` is set only when parsing fails and nothing is returned. Otherwise the caller's value
  // is left alone.
  std::string complaint;
  const std::optional<companion::ParsedOptions> parsed = companion::ParseOptions(args, options, complaint);
  if (!parsed) {
    status = BadUsage(err, complaint);
    return std::nullopt;
  }
  Parsed p;
  p.words = parsed->words;
  if (pass_on) {
    p.passed_on = parsed->after_end;
  } else {
    p.words.insert(p.words.end(), parsed->after_end.begin(), parsed->after_end.end());
  }
  p.defaults = parsed->Value("--defaults");
  p.program = parsed->Value("--program");
  p.plot = parsed->Value("--plot");
  p.jobs = parsed->Value("--jobs");
  p.batch = parsed->Value("--batch");
  p.array_size = parsed->Value("--array-size");
  p.throttle = parsed->Value("--throttle");
  p.sbatch = parsed->Values("--sbatch");
  p.jobs_list = parsed->Flag("--jobs-list");
  p.sbatch_list = parsed->Flag("--sbatch-list");
  p.force = parsed->Flag("--force");
  p.again = parsed->Flag("--again");
  p.no_summary = parsed->Flag("--no-summary");
  p.resume_failed = parsed->Flag("--resume-failed");
  return p;
}

std::optional<fs::path> PathOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return fs::path(*text);
}

// A whole number of at least 1, or nothing.
std::optional<std::size_t> Count(const std::string& text) {
  std::size_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

int PrepareCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  static constexpr companion::OptionSpec kOptions[] = {
      {"--defaults", "a value"}, {"--program", "a value"},
      {"--plot", "a value"},     {"--batch", "a value"},
      {"--force", ""},           {"--array-size", "a value"},
      {"--throttle", "a value"}, {"--sbatch", "an option of sbatch", true},
      {"--again", ""},           {"--no-summary", ""}};
  int status = 0;
  const auto parsed = Parse(args, kOptions, false, err, status);
  if (!parsed) return status;
  // With --again, only DIR is checked, and any other options given are ignored.
  if (parsed->again) {
    if (parsed->words.size() != 1) return BadUsage(err, "prepare --again takes DIR alone");
    return PrepareAgain(parsed->words[0], out, err);
  }
  if (parsed->words.size() != 2) return BadUsage(err, "prepare takes TABLE.csv and DIR");
  PrepareOptions options;
  options.table = parsed->words[0];
  options.dir = parsed->words[1];
  options.defaults = PathOf(parsed->defaults);
  options.program = PathOf(parsed->program);
  options.plot = PathOf(parsed->plot);
  if (parsed->no_summary && parsed->plot) return BadUsage(err, "--plot or --no-summary, not both");
  options.no_summary = parsed->no_summary;
  options.force = parsed->force;
  // --batch is read straight into options.batch, and 0 is refused.
  if (parsed->batch) {
    const std::string& text = *parsed->batch;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), options.batch);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || options.batch == 0) {
      return BadUsage(err, "--batch takes a whole number of runs, at least 1");
    }
  }
  if (parsed->array_size) {
    options.array_size = Count(*parsed->array_size);
    if (!options.array_size) return BadUsage(err, "--array-size takes a whole number of tasks, at least 1");
  }
  if (parsed->throttle) {
    options.throttle = Count(*parsed->throttle);
    if (!options.throttle) return BadUsage(err, "--throttle takes a whole number of tasks, at least 1");
  }
  // Every --sbatch option is checked before anything is prepared, and the first one refused ends
  // the command.
  for (const std::string& option : parsed->sbatch) {
    if (const auto problem = SbatchOptionProblem(option)) {
      return BadUsage(err, "--sbatch '" + option + "': " + *problem);
    }
  }
  options.sbatch_options = parsed->sbatch;
  return Prepare(options, out, err);
}

int JobCommand(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  static constexpr companion::OptionSpec kOptions[] = {{"--program", "a value"}, {"--plot", "a value"}};
  int status = 0;
  const auto parsed = Parse(args, kOptions, false, err, status);
  if (!parsed) return status;
  if (parsed->words.empty()) return BadUsage(err, "job takes run directories");
  JobOptions options;
  // floodwave is always looked up, whether or not --program is given. floodwave-plot is looked up
  // only when --plot is given, so without it summary_program keeps its default.
  const auto program = FindProgram("floodwave", PathOf(parsed->program));
  if (!program) {
    if (parsed->program) {
      err << "floodwave-study: " << *parsed->program << ": does not exist or is not executable\n";
    } else {
      err << "floodwave-study: the floodwave program is neither beside floodwave-study nor on "
             "PATH: give --program PATH\n";
    }
    return kExitBadInput;
  }
  options.program = *program;
  if (parsed->plot) {
    options.summary_program = FindProgram("floodwave-plot", PathOf(parsed->plot));
    if (!options.summary_program) {
      err << "floodwave-study: " << *parsed->plot << ": does not exist or is not executable\n";
      return kExitBadInput;
    }
  }
  // Each run of a batch runs whatever became of the one before; the line
  // fails when one of them does.
  int status_of_line = kExitOk;
  // The same options are reused for each directory, with only run_dir changing. Every run is
  // attempted even after one fails, and any failure makes the whole line return kExitBadInput.
  for (const std::string& run_dir : parsed->words) {
    // Named relative to the study in jobs.txt; in messages, as it is here.
    options.run_dir = fs::absolute(run_dir).lexically_normal();
    if (RunJob(options, err) != kExitOk) status_of_line = kExitBadInput;
  }
  return status_of_line;
}

// GNU parallel over the study's jobs list (run_study.h).
int RunCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // Parse is not used here, so everything after "--" always goes to GNU parallel.
  static constexpr companion::OptionSpec kOptions[] = {{"--jobs", "a value"},
                                                       {"--resume-failed", ""},
                                                       {"--transfer", ""},
                                                       {"--remote-study", "a value"},
                                                       {"--keep-summaries", ""}};
  std::string complaint;
  const std::optional<companion::ParsedOptions> parsed = companion::ParseOptions(args, kOptions, complaint);
  if (!parsed) return BadUsage(err, complaint);
  if (parsed->words.size() != 1) return BadUsage(err, "run takes one study directory");
  RunOptions options;
  options.jobs = parsed->Value("--jobs");
  if (options.jobs) {
    // --jobs must be a whole number of at least 1, but it is kept as text and passed on in that
    // form.
    unsigned jobs = 0;
    const std::string& text = *options.jobs;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || jobs == 0) {
      return BadUsage(err, "--jobs takes a whole number of jobs, at least 1");
    }
  }
  // The directory is made absolute once here, before it is handed to RunStudy.
  options.dir = fs::absolute(parsed->words[0]).lexically_normal();
  options.resume_failed = parsed->Flag("--resume-failed");
  options.transfer = parsed->Flag("--transfer");
  options.remote_study = parsed->Value("--remote-study");
  if (options.remote_study && !options.transfer) return BadUsage(err, "--remote-study goes with --transfer");
  options.keep_summaries = parsed->Flag("--keep-summaries");
  options.passed_on = parsed->after_end;
  return RunStudy(options, out, err);
}

int StatusCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  static constexpr companion::OptionSpec kOptions[] = {{"--jobs-list", ""}, {"--sbatch-list", ""}};
  int status = 0;
  const auto parsed = Parse(args, kOptions, false, err, status);
  if (!parsed) return status;
  if (parsed->words.size() != 1) return BadUsage(err, "status takes one study directory");
  if (parsed->jobs_list && parsed->sbatch_list)
    return BadUsage(err, "--jobs-list or --sbatch-list, not both");
  // When neither flag is given, the full report is produced.
  const StatusOutput output = parsed->jobs_list     ? StatusOutput::kJobsList
                              : parsed->sbatch_list ? StatusOutput::kSbatchList
                                                    : StatusOutput::kReport;
  return Status(parsed->words[0], output, out, err);
}

}  // namespace

int RunStudyCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return BadUsage(err, "a command is needed");
  const std::string& command = args[0];
  const std::span<const std::string> rest = args.subspan(1);
  // --help works as the command itself or as any word before "--". Words after "--" can belong to
  // GNU parallel, including its own --help.
  if (command == "--help" || command == "-h") {
    out << kUsage << "\n" << kHelp;
    return kExitOk;
  }
  for (const std::string& arg : rest) {
    if (arg == "--") break;
    if (arg == "--help") {
      out << kUsage << "\n" << kHelp;
      return kExitOk;
    }
  }
  if (command == "prepare") return PrepareCommand(rest, out, err);
  if (command == "run") {
    return RunCommand(rest, out, err);
  }
  if (command == "gather") {
    static constexpr companion::OptionSpec kOptions[] = {{"--wide", ""}};
    std::string complaint;
    const std::optional<companion::ParsedOptions> parsed = companion::ParseOptions(rest, kOptions, complaint);
    if (!parsed) return BadUsage(err, complaint);
    // gather also refuses anything after "--", so "gather DIR -- x" counts as bad usage.
    if (parsed->words.size() != 1 || !parsed->after_end.empty()) {
      return BadUsage(err, "gather takes one study directory");
    }
    return Gather(parsed->words[0], parsed->Flag("--wide"), out, err);
  }
  if (command == "job") return JobCommand(rest, out, err);
  if (command == "status") return StatusCommand(rest, out, err);
  // Any other first word, such as a misspelt command, is bad usage.
  return BadUsage(err, "unknown command " + command);
}

}  // namespace floodwave::study
