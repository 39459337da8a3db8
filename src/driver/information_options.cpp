/*
 * Answers the two information arguments without touching the dialogue: exactly one argument equal
 * to "--help" prints the fixed usage text, "--version" prints "floodwave ", the build's version
 * and a newline. Both go through Print, whose result becomes the exit status. Any other argument
 * list returns nothing before any stream is read or written, and the caller runs the program as
 * usual.
 */
#include "driver/information_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace floodwave {
namespace {

// From the top CMakeLists.txt: project(floodwave VERSION ...).
constexpr std::string_view kVersion = FLOODWAVE_VERSION;

// Printed byte for byte as it stands, so the usage page the user sees is exactly this text.
constexpr std::string_view kUsage =
    "usage: floodwave [< ANSWERS-FILE]\n"
    "       floodwave --help | --version\n"
    "\n"
    "Computes the passage of a flood wave along a prismatic open channel with a\n"
    "trapezoidal cross-section: uniform flow before the wave, a triangular inflow\n"
    "hydrograph at the upstream end, uniform flow at the downstream end.\n"
    "\n"
    "It asks its questions in a fixed order and reads each answer from standard\n"
    "input: type them, or redirect an answers file with one answer a line. Any\n"
    "other arguments are ignored.\n"
    "\n"
    "It writes two files in the working directory, neither of which may exist:\n"
    "  DIALOG.DAT     a copy of everything the dialogue showed\n"
    "  RESULTS-FILE   named by the last answer: the data of the run, then the\n"
    "                 discharge, depth and velocity at three stations\n"
    "\n"
    "  FLOODWAVE_KERNEL=NAME  run the time step on that kernel (scalar, ssse3, sse4,\n"
    "                         avx2, avx3, neon) where the CPU has it\n"
    "  --help                 this text\n"
    "  --version              the version\n"
    "\n"
    "The manual page tells the rest: man floodwave.\n";

// fflush is called even when fwrite came up short, so whatever was buffered is still pushed out.
// errno is saved before fprintf, which could change it. Success needs both the full write and the
// flush, and a failure of either gives status 1 and one line on standard error.
int Print(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  const int error = errno;
  std::fprintf(stderr, "floodwave: cannot write to standard output: %s\n", std::strerror(error));
  return 1;
}

}  // namespace

std::optional<int> AnswerInformationOption(int argc, const char* const* argv) {
  // argv[0] is the program name, so argc 2 means exactly one argument; none, or two or more, is
  // never an information request.
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help") return Print(kUsage);
  if (argument == "--version") {
    // The line is built at run time because kVersion is a string_view and cannot be joined to the
    // literal at compile time.
    return Print(std::string("floodwave ").append(kVersion).append("\n"));
  }
  return std::nullopt;
}

}  // namespace floodwave
