// The one way tests start a child process: the built program, a probe
// program, or a function of the test run in a forked child. The child
// starts as a shell would start it (default signal dispositions, nothing
// blocked) in a directory of the test's choosing, with its standard streams
// arranged as asked; the test can signal it, read its output while it runs,
// close that output, and finally collects its exit status and streams.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_files.h"

namespace floodwave::testing {

struct ProgramRun {
  int exit_status = -1;  // exit code, or -1 if the process did not exit
  int signal = 0;        // signal that ended it, if any
  bool timed_out = false;
  std::string out;
  std::string err;
};

enum class ChildInput {
  kText,      // a file holding ChildOptions::input
  kFile,      // the file ChildOptions::input_file (a directory, to make reads fail)
  kDevNull,   // the end of the input at once
  kHeldOpen,  // a pipe the test keeps open until Finish (or the end, after a signal)
};

enum class ChildOutput {
  kFile,        // collected from a file after the end
  kPipe,        // a pipe the test reads while the child runs (and may close)
  kDevFull,     // /dev/full: every write is refused for lack of space
  kClosedPipe,  // a pipe nobody will ever read: the first write meets EPIPE
};

struct ChildOptions {
  std::vector<std::string> args;  // after the program's name
  ChildInput input_kind = ChildInput::kText;
  std::string input;
  std::filesystem::path input_file;
  ChildOutput output = ChildOutput::kFile;
  // RLIMIT_FSIZE for the process, in bytes: a write beyond it is refused.
  std::optional<unsigned long> file_size_limit;
  // RLIMIT_AS, in bytes: memory beyond it is refused.
  std::optional<unsigned long> memory_limit;
  // A signal left ignored, as nohup or a shell's background job leaves it.
  int ignored_signal = 0;
  // Standard error on a pseudo-terminal this many columns wide, passing
  // bytes unchanged (no output processing), which the test reads while the
  // child runs: ProgramRun::err is then every byte the terminal received.
  std::optional<unsigned short> error_terminal_columns;
  // All three standard streams on one pseudo-terminal in the system's
  // usual line mode (echo, line editing), as in a terminal window: the
  // child leads a session of its own with the terminal as its controlling
  // terminal, so that CloseTerminal hangs it up. WriteInput types on it;
  // ProgramRun::err is then every byte the terminal showed. The input and
  // output kinds above are not used.
  bool console_on_terminal = false;
};

inline constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::seconds(60);

class ChildProcess {
 public:
  // Starts `program` in `dir`.
  ChildProcess(const std::filesystem::path& program, const std::filesystem::path& dir,
               const ChildOptions& options);
  // Runs `body` in a forked copy of the test in `dir`; the child ends with
  // exit status 0 if `body` returns.
  ChildProcess(const std::function<void()>& body, const std::filesystem::path& dir,
               const ChildOptions& options = {});
  // Kills and reaps the child if Finish was not called.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Sends a signal. A held-open input then stays open until the child has
  // ended, so that the end of the input cannot overtake the signal.
  void Signal(int signal_number);

  // With an output pipe: reads until the output so far holds `text`; false
  // when `limit` passes or the output ends first. What is read is kept for
  // the result.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit = kDefaultLimit);

  // With standard error on a terminal: reads until what the terminal has
  // received so far holds `text`; false when `limit` passes or the child
  // has ended first.
  bool WaitForTerminal(std::string_view text, std::chrono::milliseconds limit = kDefaultLimit);

  // Closes the test's end of the output pipe: the child's next write to its
  // standard output fails.
  void CloseOutput();

  // With a held-open input: writes `text` into it. With the console on a
  // terminal: types `text` on it.
  void WriteInput(std::string_view text);

  // With a held-open input: closes it now, the end of the child's input,
  // even after a signal.
  void CloseInput();

  // With the console on a terminal: closes the terminal, as closing its
  // window does (the system hangs it up).
  void CloseTerminal();

  // True while the child has not ended (it is not reaped here).
  bool Running() const;

  enum class WhileWaiting { kReadOutput, kLeaveOutputUnread };
  // Closes a held-open input (unless the child was signalled), waits for the
  // end (killing the child after `limit`) and gathers the status and the
  // streams. With kLeaveOutputUnread, an output pipe is read only once the
  // child has ended, so that a child writing to it stays blocked in that
  // write until then.
  ProgramRun Finish(std::chrono::milliseconds limit = kDefaultLimit,
                    WhileWaiting output = WhileWaiting::kReadOutput);

 private:
  void Start(const std::function<void()>& exec, const std::filesystem::path& dir,
             const ChildOptions& options);
  bool ReadAvailable(int wait_ms);
  bool ReadTerminal(int wait_ms);

  TempDir io_;
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int terminal_fd_ = -1;  // the master side of standard error's terminal
  bool on_terminal_ = false;
  std::string terminal_;
  int input_fd_ = -1;
  bool piped_ = false;
  bool signalled_ = false;
  bool finished_ = false;
  std::string out_;
};

// Starts, waits for the end and collects, in one call.
ProgramRun RunChild(const std::filesystem::path& program, const std::filesystem::path& dir,
                    const ChildOptions& options, std::chrono::milliseconds limit = kDefaultLimit);

// The built program as a user runs it: no arguments, `input` as standard
// input, standard output and error collected.
ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& dir,
                      const std::string& input, std::chrono::milliseconds limit = kDefaultLimit);

}  // namespace floodwave::testing
