// The header page and the rows as they reach a real results file: offered
// to the program's own observer in a child process, written through the
// channel layer, which completes the file when the child stops, then read
// back byte for byte.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "core/channel_numbers.h"
#include "core/flow_state.h"
#include "core/run_data.h"
#include "driver/run_output.h"
#include "report/header_page.h"
#include "support/child_process.h"
#include "support/temp_files.h"
#include "support/worked_channel.h"
#include "textio/channels/open_new.h"
#include "textio/ending/program_end.h"

// Every allocation of this test program is counted, so that a child can
// check that writing rows allocates nothing.
namespace {
std::size_t g_allocations = 0;
}  // namespace

// Out of line, so that the compiler never pairs an inlined malloc or free
// with a new or delete expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace floodwave {
namespace {

namespace fs = std::filesystem;

class ResultsFile : public ::testing::Test {
 protected:
  // Runs `write` in a child that has the results channel connected to a new
  // file, stops the child the way the program stops, and returns the file.
  template <class Write>
  std::string WrittenBy(Write write) {
    testing::ChildProcess child(
        [&] {
          if (textio::OpenNew(kResultsChannel, "RESULTS.TXT", textio::OnError::kReturn) != 0) {
            _exit(99);
          }
          write();
          textio::StopProgram();
        },
        dir_.path());
    const testing::ProgramRun run = child.Finish();
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return testing::ReadFile(dir_.path() / "RESULTS.TXT");
  }

  testing::TempDir dir_;
};

RunData SmallRun() {
  RunData run = floodwave::testing::PublishedWorkedExample();
  run.DT = 0.7f;
  run.TMAX = 30;
  run.NFREQ = 5;
  return run;
}

TEST_F(ResultsFile, PageThenRowsAtTheOutputTimesOnly) {
  const RunData run = SmallRun();
  FlowState state;
  for (int node = 1; node <= 101; ++node) {
    state.q(FlowState::kCurrent, node) = 40.90665f;
    state.h(FlowState::kCurrent, node) = 2.5f;
    state.u(FlowState::kCurrent, node) = 1.090844f;
  }
  const std::string file = WrittenBy([&] {
    RunOutput output(run);
    output.Start();
    float T = 0;
    for (int step = 0; step <= 11; ++step) {
      output.OfferTime(T, state);
      T = static_cast<float>(static_cast<double>(T) + static_cast<double>(run.DT));
    }
  });

  // 24 records of 131 characters, the blank lines included.
  const std::string blank_line(131, ' ');
  const HeaderPage page = BuildHeaderPage(run);
  std::string expected;
  for (const HeaderLine& line : page) expected += std::string(line.data(), 131) + "\r\n";
  ASSERT_GE(file.size(), 24u * 133u);
  EXPECT_EQ(file.substr(0, 24 * 133), expected);
  EXPECT_EQ(file.substr(2 * 133, 133), blank_line + "\r\n");
  EXPECT_EQ(file.substr(19 * 133, 133), blank_line + "\r\n");

  // Steps 0, 5, 6 and 11: T = 0.00, 3.50 and 4.20 (both k = 5), 7.70.
  const std::string stations =
      "         40.907      2.500      1.091         40.907      2.500      1.091"
      "         40.907      2.500      1.091\r\n";
  EXPECT_EQ(file.substr(24 * 133), "         0.00" + stations + "         3.50" + stations + "         4.20" +
                                       stations + "         7.70" + stations);
}

TEST_F(ResultsFile, NothingButThePageWhenNoTimeIsAnOutputTime) {
  RunData run = SmallRun();
  run.NFREQ = 1000;
  FlowState state;
  const std::string file = WrittenBy([&] {
    RunOutput output(run);
    output.Start();
    for (float T : {0.7f, 1.4f, 699.3f}) output.OfferTime(T, state);
  });
  EXPECT_EQ(file.size(), 24u * 133u);
}

TEST_F(ResultsFile, RowsAllocateNothing) {
  RunData run = SmallRun();
  run.DT = 1;
  run.NFREQ = 1;
  FlowState state;
  constexpr int kRows = 20000;
  const std::string file = WrittenBy([&] {
    RunOutput output(run);
    output.Start();
    // The first row may connect what the channel needs; none after it may
    // allocate.
    output.OfferTime(0, state);
    const std::size_t before = g_allocations;
    for (int step = 1; step < kRows; ++step) output.OfferTime(static_cast<float>(step), state);
    if (g_allocations != before) _exit(97);
  });
  EXPECT_EQ(file.size(), 24u * 133u + kRows * 126u);
}

}  // namespace
}  // namespace floodwave
