// A console interrupt and the end of the input at the same moment, as when a
// script stops the program or a terminal window is closed: the order of the
// two events decides, not the scheduler. A signal sent before the input
// ends wins (report 200, the event's status); an input that ends before the
// signal gives the end-of-file report. Each is tried many times at every
// kind of read, with both cores kept busy by spinning processes, since an
// idle machine hides the race: the test is run alone (RUN_SERIAL).
//
// FLOODWAVE_INTERRUPT_TRIES sets the tries per signal (30 by default; 200
// for a longer soak by hand).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/console_events.h"
#include "support/temp_files.h"

namespace floodwave::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = 30s;

// A read the program waits in, and the answers that bring it there.
struct ReadPoint {
  std::string name;
  std::string answers;
  std::string prompt;  // the end of what the console shows before the read
};

const std::string kChannel = "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n";
const std::string kCourantStop =
    "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\n\n0.44\n100\n1 1 101\n10\ncourant.out\n";

const std::vector<ReadPoint>& ReadPoints() {
  static const std::vector<ReadPoint> points = {
      {"a number (the third question)", "10\n2\n", "Jf (-) = "},
      {"one character (keep 100 steps?)", kChannel, "ANSWER O/CR OR N = "},
      {"three integers (the stations)", kChannel + "\n0.25\n7200\n", "IN FREE FOMAT = "},
      {"a name (the results file)", kChannel + "\n0.25\n7200\n1 51 101\n240\n",
       "NAME OF THE OUTPUT FILE ? = "},
      {"the pause after a run check", kCourantStop, "PRESS RETURN TO FINISH THE PROGRAM."},
  };
  return points;
}

// What the program leaves when its input ends at a read point, the signal
// nowhere: the end-of-file report with its listing, and the files.
struct EndOfInput {
  std::string err;
  std::string listing;  // the lines after the report line
  std::map<std::string, std::string> files;
};

const EndOfInput& EndOfInputAt(std::size_t point) {
  static std::map<std::size_t, EndOfInput> ends;
  if (auto found = ends.find(point); found != ends.end()) return found->second;
  TempDir dir;
  const ProgramRun run = RunProgram(FLOODWAVE_EXE, dir.path(), ReadPoints()[point].answers);
  EXPECT_EQ(run.exit_status, 24) << run.err;
  EndOfInput end{run.err, run.err.substr(run.err.find("\r\n") + 2), FilesIn(dir.path())};
  EXPECT_TRUE(
      run.err.starts_with("floodwave: severe (24): end-of-file during read, unit -4, file CONIN$\r\n  in "))
      << run.err;
  return ends.emplace(point, end).first->second;
}

int TriesPerSignal() {
  const char* tries = std::getenv("FLOODWAVE_INTERRUPT_TRIES");
  return tries != nullptr && std::atoi(tries) > 0 ? std::atoi(tries) : 30;
}

// One spinning process per core, for as long as the test lives.
class BusyCores {
 public:
  BusyCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    for (unsigned i = 0; i < (cores > 0 ? cores : 2); ++i) {
      spinners_.push_back(std::make_unique<ChildProcess>(
          [] {
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
          },
          dir_.path()));
    }
  }

 private:
  TempDir dir_;
  std::vector<std::unique_ptr<ChildProcess>> spinners_;
};

// Tallies the wrong outcomes and shows the first few of them.
class Outcomes {
 public:
  void Wrong(const std::string& what) {
    if (++wrong_ <= 5) shown_ += what + "\n";
  }
  int wrong() const { return wrong_; }
  const std::string& shown() const { return shown_; }

 private:
  int wrong_ = 0;
  std::string shown_;
};

std::string Context(const ConsoleEvent& event, const ReadPoint& point, int tried) {
  return event.word + " (signal " + std::to_string(event.signal_number) + ") at " + point.name + ", try " +
         std::to_string(tried) + ": ";
}

// Whether `files` are those of `reference`, or each cut short of the
// reference's: a signal that comes while the question is being shown finds
// it on the console and not yet in DIALOG.DAT.
bool SameOrCutShort(const std::map<std::string, std::string>& files,
                    const std::map<std::string, std::string>& reference) {
  if (files.size() != reference.size()) return false;
  for (const auto& [name, content] : reference) {
    const auto found = files.find(name);
    if (found == files.end() || !content.starts_with(found->second)) return false;
  }
  return true;
}

// Whether the program stopped as the interrupt, leaving what the end of
// the input would have left at the same read. With `report_seen`, the
// report must be the interrupt's with the listing of the end of the input;
// a signal that comes while the question is being shown finds the read not
// yet begun, and the listing then lacks its first line.
void CheckInterruptWon(const ProgramRun& run, const ConsoleEvent& event, std::size_t point,
                       const std::filesystem::path& dir, bool report_seen, const std::string& context,
                       Outcomes& outcomes) {
  const EndOfInput& end = EndOfInputAt(point);
  const std::string report = "floodwave: error (200): program aborting due to " + event.word + " event\r\n";
  const bool read_begun = run.err == report + end.listing;
  const bool read_ahead = run.err == report + end.listing.substr(end.listing.find("\r\n") + 2);
  const auto files = FilesIn(dir);
  if (run.timed_out || run.signal != 0 || run.exit_status != event.exit_status) {
    outcomes.Wrong(context + "exit status " + std::to_string(run.exit_status) + ", signal " +
                   std::to_string(run.signal) + ", report " + run.err.substr(0, run.err.find('\r')));
  } else if (report_seen && !read_begun && !read_ahead) {
    outcomes.Wrong(context + "report " + run.err);
  } else if (read_begun ? files != end.files : !SameOrCutShort(files, end.files)) {
    outcomes.Wrong(context + "the files differ from those of the end of the input");
  }
}

TEST(InterruptOrder, ASignalSentJustBeforeTheInputEndsWins) {
  const int tries = TriesPerSignal();
  for (std::size_t point = 0; point < ReadPoints().size(); ++point) EndOfInputAt(point);
  BusyCores busy;
  std::mt19937 random(1919u);
  std::uniform_int_distribution<int> settle_ms(0, 10);
  for (const ConsoleEvent& event : kConsoleEvents) {
    Outcomes outcomes;
    for (int tried = 0; tried < tries; ++tried) {
      const std::size_t point = static_cast<std::size_t>(tried) % ReadPoints().size();
      const ReadPoint& at = ReadPoints()[point];
      const std::string context = Context(event, at, tried);
      TempDir dir;
      ChildOptions options;
      options.input_kind = ChildInput::kHeldOpen;
      options.output = ChildOutput::kPipe;
      ChildProcess process(FLOODWAVE_EXE, dir.path(), options);
      process.WriteInput(at.answers);
      ASSERT_TRUE(process.WaitForOutput(at.prompt, kRunLimit)) << context;
      std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms(random)));
      // As a script or a closing terminal does: the signal, and at once the
      // end of the input.
      process.Signal(event.signal_number);
      process.CloseInput();
      const ProgramRun run = process.Finish(kRunLimit);
      CheckInterruptWon(run, event, point, dir.path(), true, context, outcomes);
    }
    EXPECT_EQ(outcomes.wrong(), 0) << event.word << " (signal " << event.signal_number
                                   << "): " << outcomes.wrong() << " wrong of " << tries << "\n"
                                   << outcomes.shown();
  }
}

// The program as the foreground job of an interactive shell that leads the
// terminal's session. Closing the terminal hangs it up: the program's read
// fails at once, while the hangup signal goes to the shell, which passes it
// on to its job only once it has run. The shell ends with the job's status.
void RunAsAShellJob() {
  sigset_t shell_signals;
  sigemptyset(&shell_signals);
  sigaddset(&shell_signals, SIGHUP);
  sigaddset(&shell_signals, SIGCHLD);
  sigprocmask(SIG_BLOCK, &shell_signals, nullptr);
  int go[2];
  if (pipe(go) != 0) _exit(126);
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(126);
    sigprocmask(SIG_UNBLOCK, &shell_signals, nullptr);
    execl(FLOODWAVE_EXE, FLOODWAVE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  // In the foreground before it reads a byte, as a shell starts a job.
  if (setpgid(job, job) != 0 || tcsetpgrp(STDIN_FILENO, job) != 0 || write(go[1], "", 1) != 1) {
    _exit(126);
  }
  int signal_number = 0;
  sigwait(&shell_signals, &signal_number);
  if (signal_number == SIGHUP) kill(job, SIGHUP);
  int status = 0;
  waitpid(job, &status, 0);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

TEST(InterruptOrder, ClosingTheTerminalIsTheWindowClosing) {
  const int tries = TriesPerSignal();
  for (std::size_t point = 0; point < ReadPoints().size(); ++point) EndOfInputAt(point);
  const ConsoleEvent& hangup = kConsoleEvents[2];
  ASSERT_EQ(hangup.signal_number, SIGHUP);
  BusyCores busy;
  std::mt19937 random(2929u);
  std::uniform_int_distribution<int> settle_ms(0, 10);
  for (const bool under_a_shell : {false, true}) {
    Outcomes outcomes;
    const std::string leader = under_a_shell ? "a shell's job: " : "the program leading: ";
    for (int tried = 0; tried < tries; ++tried) {
      const std::size_t point = static_cast<std::size_t>(tried) % ReadPoints().size();
      const ReadPoint& at = ReadPoints()[point];
      const std::string context =
          leader + "terminal closed at " + at.name + ", try " + std::to_string(tried) + ": ";
      TempDir dir;
      ChildOptions options;
      options.console_on_terminal = true;
      std::unique_ptr<ChildProcess> process =
          under_a_shell ? std::make_unique<ChildProcess>(&RunAsAShellJob, dir.path(), options)
                        : std::make_unique<ChildProcess>(FLOODWAVE_EXE, dir.path(), options);
      process->WriteInput(at.answers);
      ASSERT_TRUE(process->WaitForTerminal(at.prompt, kRunLimit)) << context;
      std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms(random)));
      process->CloseTerminal();
      const ProgramRun run = process->Finish(kRunLimit);
      // Nobody sees the report on a closed terminal; the status tells.
      CheckInterruptWon(run, hangup, point, dir.path(), false, context, outcomes);
    }
    EXPECT_EQ(outcomes.wrong(), 0) << leader << outcomes.wrong() << " wrong of " << tries << "\n"
                                   << outcomes.shown();
  }
}

TEST(InterruptOrder, AnInputThatEndsBeforeTheSignalGivesTheEndOfFileReport) {
  BusyCores busy;
  for (const ConsoleEvent& event : kConsoleEvents) {
    Outcomes outcomes;
    for (std::size_t point = 0; point < ReadPoints().size(); ++point) {
      const ReadPoint& at = ReadPoints()[point];
      const std::string context = Context(event, at, 0);
      TempDir dir;
      ChildOptions options;
      options.input_kind = ChildInput::kHeldOpen;
      options.output = ChildOutput::kPipe;
      ChildProcess process(FLOODWAVE_EXE, dir.path(), options);
      process.WriteInput(at.answers);
      ASSERT_TRUE(process.WaitForOutput(at.prompt, kRunLimit)) << context;
      process.CloseInput();
      std::this_thread::sleep_for(100ms);
      process.Signal(event.signal_number);
      const ProgramRun run = process.Finish(kRunLimit);
      const EndOfInput& end = EndOfInputAt(point);
      if (run.exit_status != 24 || run.err != end.err) {
        outcomes.Wrong(context + "exit status " + std::to_string(run.exit_status) + ", " + run.err);
      } else if (FilesIn(dir.path()) != end.files) {
        outcomes.Wrong(context + "the files differ");
      }
    }
    EXPECT_EQ(outcomes.wrong(), 0) << outcomes.shown();
  }
}

}  // namespace
}  // namespace floodwave::testing
