#include "driver/run_output.h"

#include "hydraulics/run_messages.h"
#include "report/header_page.h"
#include "report/station_row.h"
#include "textio/output_channel.h"

namespace floodwave {

// The header page is handed to the system before the first time step, so
// that a run ended abnormally (killed, or the machine stopped) still leaves
// a results file that says what it was computed from. The rows keep the
// channel's buffer.
void RunOutput::Start() {
  WriteHeaderPage(run_, kResultsChannel);
  textio::WriteOutChannel(kResultsChannel);
}

void RunOutput::OfferTime(float T, const FlowState& state) {
  WriteStationRow(T, run_.DT, run_.NFREQ, state, run_.NSTAT, kResultsChannel);
}

void RunOutput::Stopped(RunStop why) { ShowRunStop(why); }

void RunOutput::Finished() { ShowNormalEnd(); }

}  // namespace floodwave
