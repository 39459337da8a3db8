// A run whose values turn into not-a-number is stopped by the run check
// where the first one appears, as a depth that is not above zero or a
// Courant condition that does not hold: it never reaches the normal end
// with NaN in its rows. The worked channel at DT = 0.278 s passes the
// program's Courant check, but its friction term does not keep it stable:
// it oscillates from about an hour and a half and the velocities turn into
// not-a-number some way before the end of the two hours.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/temp_files.h"

namespace floodwave {
namespace {

using testing::ProgramRun;
using testing::ReadFile;
using testing::TempDir;

TEST(NotANumber, StopsTheRunAtACheckInsteadOfEndingNormally) {
  TempDir dir;
  // The answers, then Return at the pause after the run check.
  const ProgramRun run = testing::RunProgram(
      FLOODWAVE_EXE, dir.path(),
      "10\n2\n0.0005\n0.03\n2.5\n5000\n3600\n300\n7200\n\n0.278\n7200\n1 51 101\n1\nN.RES\n\n");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.find("NORMAL TERMINATION"), std::string::npos);
  const bool depth = run.out.find(" ERROR ! THE COMPUTED DEPTH IS NEGATIVE !") != std::string::npos;
  const bool courant = run.out.find(" ERROR ! THE COURANT CONDITION IS NOT MET") != std::string::npos;
  EXPECT_TRUE(depth || courant) << run.out.substr(run.out.size() > 600 ? run.out.size() - 600 : 0);
  const std::string results = ReadFile(dir / "N.RES");
  // A row at every step until the check: the value that stopped it was
  // never printed, from an interior node or anywhere else.
  EXPECT_EQ(results.find("NaN"), std::string::npos);
  EXPECT_GT(results.size(), 20000u * 126u) << "the run went far before the check";
  EXPECT_EQ(ReadFile(dir / "DIALOG.DAT").find("NORMAL TERMINATION"), std::string::npos);
}

}  // namespace
}  // namespace floodwave
