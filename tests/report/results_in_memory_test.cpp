// The results file composed in memory, with no channel: for every recorded
// case that writes one, the case's answers replayed, the run marched with
// an observer that appends the page, the rows at the output times and the
// block that ends the run to one string, which must be the program's file
// byte for byte.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/boundaries.h"
#include "hydraulics/kernels.h"
#include "hydraulics/march_in_time.h"
#include "output_times/output_times.h"
#include "questions/answers_replay.h"
#include "report/header_page.h"
#include "report/station_row.h"
#include "report_tables/run_end_blocks.h"
#include "support/recorded_cases.h"
#include "support/temp_files.h"

namespace floodwave {
namespace {

class ResultsInMemory final : public RunObserver {
 public:
  explicit ResultsInMemory(const RunData& run) : run_(run) {}

  void Start() override { AppendHeaderPage(file, run_); }
  void OfferTime(float T, const FlowState& state) override {
    if (IsOutputTime(T, run_.DT, run_.NFREQ)) AppendStationRow(file, T, state, run_.NSTAT);
  }
  void Stopped(RunStop why) override {
    switch (why) {
      case RunStop::kDepth: file += text::FormatLayout(run_end_blocks::kDepthStop); break;
      case RunStop::kCourant: file += text::FormatLayout(run_end_blocks::kCourantStop); break;
      case RunStop::kTimeFrozen: file += text::FormatLayout(run_end_blocks::kTimeFrozenStop); break;
    }
  }
  void Finished() override { file += text::FormatLayout(run_end_blocks::kNormalEnd); }

  std::string file;

 private:
  const RunData& run_;
};

TEST(ResultsInMemory, EveryRecordedResultsFileByteForByte) {
  int compared = 0;
  for (const std::string& name : testing::RecordedCaseNames()) {
    SCOPED_TRACE(name);
    const auto folder = testing::kRecordedCases / name;
    const AnswersReplay replay = ReplayAnswers(testing::ReadFile(folder / "stdin"));
    // Cases that end before a results file is written: the input ends in
    // the dialogue, or the program refuses to start.
    const auto expected = folder / "expected" / "files" / replay.results_file;
    if (!replay.complete() || !std::filesystem::exists(expected)) continue;

    ResultsInMemory results(replay.run);
    FlowState state;
    SetInitialState(replay.run, state);
    MarchInTime(MakeScheme(replay.run, ChooseKernel(nullptr)), state, results);
    EXPECT_EQ(results.file, testing::ReadFile(expected));
    ++compared;
  }
  // A normal end and the Courant stop among them, at least.
  EXPECT_GE(compared, 6);
}

// A string reserved for its rows allocates nothing per row: its capacity,
// hence its buffer, stays where it was.
TEST(ResultsInMemory, RowsReuseOneBuffer) {
  RunData run;
  run.NSTAT = {1, 2, 3};
  FlowState state;
  std::string file;
  file.reserve(1000 * kStationRowBytes);
  const char* buffer = file.data();
  for (int step = 0; step < 1000; ++step) AppendStationRow(file, static_cast<float>(step), state, run.NSTAT);
  EXPECT_EQ(file.size(), 1000 * kStationRowBytes);
  EXPECT_EQ(file.data(), buffer);
}

}  // namespace
}  // namespace floodwave
