// The end of a run as the user sees it. A block goes to the console first,
// so that the user reads it even if the results file then refuses the write.
#include "driver/run_output.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/channel_numbers.h"
#include "output_times/output_times.h"
#include "report/header_page.h"
#include "report/station_row.h"
#include "report_tables/run_end_blocks.h"
#include "textio/channels/output_channel.h"
#include "textio/channels/record_output.h"
#include "textio/console/console_reads.h"
#include "textio/ending/active_calls.h"
#include "textio/ending/program_end.h"

namespace floodwave {

namespace {

template <class Block>
void ToConsoleAndResults(const Block& block) {
  textio::WriteLayout(kConsoleOutput, block);
  textio::WriteLayout(kResultsChannel, block);
}

// One write per record of the page, as the program has always written it:
// an interrupt that ends the program during the page leaves the records
// written before it, whole.
void WriteHeaderPage(const RunData& run) {
  const textio::ActiveCall call("WriteHeaderPage");
  std::string page;
  page.reserve(kHeaderPageBytes);
  AppendHeaderPage(page, run);
  const std::string_view bytes = page;
  for (std::size_t from = 0; from < bytes.size(); from += kHeaderRecordBytes) {
    textio::WriteToChannel(kResultsChannel, bytes.substr(from, kHeaderRecordBytes));
  }
}

// A row composed straight into the results channel's buffer, from values
// read before the channel is locked: nothing is allocated or copied.
void WriteStationRow(float T, const FlowState& state, const std::array<std::int32_t, 3>& NSTAT) {
  const textio::ActiveCall call("WriteStationRow");
  const std::array<float, 10> values = StationRowValues(T, state, NSTAT);
  textio::ComposeToChannel(kResultsChannel, kStationRowBytes,
                           [&values](char* out) { return ComposeStationRow(out, values); });
}

}  // namespace

// The header page is handed to the system before the first time step, so
// that a run ended abnormally (killed, or the machine stopped) still leaves
// a results file that says what it was computed from. The rows keep the
// channel's buffer.
void RunOutput::Start() {
  WriteHeaderPage(run_);
  textio::WriteOutChannel(kResultsChannel);
}

void RunOutput::OfferTime(float T, const FlowState& state) {
  progress_.OfferTime(T);
  if (IsOutputTime(T, run_.DT, run_.NFREQ)) WriteStationRow(T, state, run_.NSTAT);
}

void RunOutput::Stopped(RunStop why) {
  progress_.End();
  textio::ActiveCall call("ShowRunStop");
  switch (why) {
    case RunStop::kDepth: ToConsoleAndResults(run_end_blocks::kDepthStop); break;
    case RunStop::kCourant: ToConsoleAndResults(run_end_blocks::kCourantStop); break;
    case RunStop::kTimeFrozen: ToConsoleAndResults(run_end_blocks::kTimeFrozenStop); break;
  }
  // The pause: one line from the console, whatever it holds, then the stop
  // with exit status 0. The end of the input ends the program through its
  // report instead.
  textio::WriteFree(kConsoleOutput, run_end_blocks::kPressReturn);
  textio::ReadFree(std::span<const text::FreeItem>{});
  textio::StopProgram();
}

void RunOutput::Finished() {
  progress_.End();
  textio::ActiveCall call("ShowNormalEnd");
  ToConsoleAndResults(run_end_blocks::kNormalEnd);
}

}  // namespace floodwave
