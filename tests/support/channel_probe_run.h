// Running the channel probe (tests/textio/channels/channel_probe.cpp), a
// small program that drives the channel layer from its command line, as a
// real process in a test's directory: by default its standard input is at
// its end and its standard output goes to a pipe the test reads.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave::textio::testing {

using floodwave::testing::ChildInput;
using floodwave::testing::ChildOptions;
using floodwave::testing::ChildOutput;
using floodwave::testing::ChildProcess;
using floodwave::testing::Exists;
using floodwave::testing::ProgramRun;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

inline std::filesystem::path ChannelProbe() {
  return std::filesystem::path(FLOODWAVE_PROBE_DIR) / "channel_probe";
}

inline ChildOptions ProbeOptions(std::vector<std::string> args, ChildOutput output = ChildOutput::kPipe,
                                 ChildInput input = ChildInput::kDevNull, int ignored_signal = 0) {
  ChildOptions options;
  options.args = std::move(args);
  options.output = output;
  options.input_kind = input;
  options.ignored_signal = ignored_signal;
  return options;
}

// The probe started with its arguments; a ChildProcess in every other way.
class ProbeProcess : public ChildProcess {
 public:
  ProbeProcess(const TempDir& dir, std::vector<std::string> args, ChildOutput output = ChildOutput::kPipe,
               ChildInput input = ChildInput::kDevNull, int ignored_signal = 0)
      : ChildProcess(ChannelProbe(), dir.path(),
                     ProbeOptions(std::move(args), output, input, ignored_signal)) {}
};

// Runs the probe to its end.
inline ProgramRun RunProbe(const TempDir& dir, std::vector<std::string> args,
                           ChildOutput output = ChildOutput::kPipe) {
  ChildProcess probe(ChannelProbe(), dir.path(), ProbeOptions(std::move(args), output));
  return probe.Finish();
}

}  // namespace floodwave::textio::testing
