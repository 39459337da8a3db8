// The three output stations, the output frequency and the results file. A
// refused answer brings back its whole block, silently.

#include <string_view>

#include "answer_rules/answer_checks.h"
#include "dialogue/dialogue.h"
#include "dialogue/dialogue_channel.h"
#include "textio/channels/open_new.h"

namespace floodwave {
namespace {

using namespace textio;

// The prompt shows NN, the node count from the grid questions, so the user knows the range of
// station numbers.
constexpr Layout<Slash, Slash,
                 Lit<" YOU HAVE ">, I<3>, Lit<" STATIONS ALONG THE CHANNEL;">, Slash,
                 Lit<" WHERE DO YOU WANT TO HAVE THE RESULTS ?">, Slash,
                 Lit<" WRITE THE NUMBERS OF 3 STATIONS IN FREE FOMAT = ">, Dollar>
    kAskStations{};

constexpr Layout<Slash, Slash,
                 Lit<" AT WHICH FREQUENCY DO YOU WANT TO WRITE YOUR RESULTS ? = ">, Dollar>
    kAskFrequency{};

constexpr Layout<Slash, Slash, Lit<" NAME OF THE OUTPUT FILE ? = ">, Dollar> kAskFileName{};

void AskStations(RunData& run) {
  for (;;) {
    // Every refusal brings back the full prompt with NN, and the three numbers are read again into
    // NSTAT.
    AskNumber(run.NSTAT, kAskStations, run.NN);
    if (CheckStations(run.NSTAT, run.NN) == AnswerCheck::kAccepted) return;
  }
}

void AskFrequency(RunData& run) {
  for (;;) {
    AskNumber(run.NFREQ, kAskFrequency);
    // The frequency is checked against TMAX and DT, so AskGrid must have set them before this
    // runs.
    if (CheckNFREQ(run.NFREQ, run.TMAX, run.DT) == AnswerCheck::kAccepted) return;
  }
}

// OnError::kReturn has OpenNew hand back its status instead of ending the program. A positive
// status brings the name question back until a file is created on kResultsChannel.
void CreateResultsFile(RunData& run) {
  do {
    AskText(run.OUTFILE, kAskFileName);
  } while (OpenNew(kResultsChannel, std::string_view(run.OUTFILE.data(), run.OUTFILE.size()),
                   OnError::kReturn) > 0);
}

}  // namespace

// AskStations needs NN and AskFrequency needs TMAX and DT from the grid; the file is created last.
void AskOutput(RunData& run) {
  AskStations(run);
  AskFrequency(run);
  CreateResultsFile(run);
}

}  // namespace floodwave
