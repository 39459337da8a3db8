// The prompt of every question, each asked once: a number question reads
// its free-format answer, the agreement with MAXDIV steps and the results
// file's name read a whole line, and the name is checked by creating the
// file.

#include <string_view>

#include "core/build_constants.h"
#include "dialogue/dialogue_channel.h"
#include "dialogue/dialogue_texts.h"
#include "textio/channels/open_new.h"

namespace floodwave {
namespace {

using namespace textio;

// Every channel prompt is 53 characters, so that the symbols line up and
// every answer is typed from column 54 on.
constexpr Layout<Lit<" WIDTH OF THE CHANNEL ?                      B (m) = ">, Dollar> kAskB{};
constexpr Layout<Lit<" SLOPE OF SIDES OF CROSS SECTION ?           m (-) = ">, Dollar> kAskM{};
constexpr Layout<Lit<" CHANNEL SLOPE ?                            Jf (-) = ">, Dollar> kAskJf{};
constexpr Layout<Lit<" MANNING COEFFICIENT ?                n (m^-1/3 s) = ">, Dollar> kAskN{};
constexpr Layout<Lit<" UNIFORM FLOW DEPTH ?                       hn (m) = ">, Dollar> kAskHn{};
constexpr Layout<Lit<" TOTAL LENGTH OF CHANNEL ?                  LT (m) = ">, Dollar> kAskLT{};

constexpr Layout<Lit<" TIME TO THE PEAK ?          t' (s) = ">, Dollar> kAskTPeak{};
constexpr Layout<Lit<" PEAK DISCHARGE ?     QMAX (m3/s) = ">, Dollar> kAskQMax{};
constexpr Layout<Lit<" TIME OF DECAY ?       t'' (s) = ">, Dollar> kAskTDecay{};

constexpr Layout<Slash,
                 Lit<" READING OF DATA CONCERNING THE SPATIAL STEP, DX :">, Slash,
                 Lit<" THE CHANNEL LENGTH IS                              LT (m) = ">, F<7, 2>, Slash,
                 Lit<" MAXIMUM NUMBER OF STEPS ALLOWED BY THE PROGRAM,    MAXDIV = ">, I<3>, Slash,
                 Lit<" THE MINIMUM VALUE OF DX IS,                    LT / MAXDIV = ">, F<7, 2>,
                 Lit<"(m)">, Slash, Slash,
                 Lit<" (Important note! In you want to have more steps modify">, Slash,
                 Lit<"  the value of the parameter MAXDIV on the main program)">, Slash, Slash,
                 Lit<" DO YOU AGREE WITH THIS VALUE ? ANSWER O/CR OR N = ">, Dollar>
    kDivision{};

constexpr Layout<Lit<" WHAT IS THE NUMBER OF STEPS,  NDIV ? = ">, Dollar> kAskNDiv{};

constexpr Layout<Lit<" WHICH IS THE VALUE OF DT (s) ? = ">, Dollar> kAskDT{};

constexpr Layout<Slash, Slash, Lit<" INPUT THE COMPUTATION TIME, TMAX (s) ? = ">, Dollar>
    kAskTMax{};

constexpr Layout<Slash, Slash,
                 Lit<" YOU HAVE ">, I<3>, Lit<" STATIONS ALONG THE CHANNEL;">, Slash,
                 Lit<" WHERE DO YOU WANT TO HAVE THE RESULTS ?">, Slash,
                 Lit<" WRITE THE NUMBERS OF 3 STATIONS IN FREE FOMAT = ">, Dollar>
    kAskStations{};

constexpr Layout<Slash, Slash,
                 Lit<" AT WHICH FREQUENCY DO YOU WANT TO WRITE YOUR RESULTS ? = ">, Dollar>
    kAskFrequency{};

constexpr Layout<Slash, Slash, Lit<" NAME OF THE OUTPUT FILE ? = ">, Dollar> kAskFileName{};

}  // namespace

int AskOnce(QuestionSequence& questions, const RunData& run) {
  const std::span<const FreeItem> items = questions.Items();
  switch (questions.Waiting()) {
    case Question::kB: return AskNumbers(items, kAskB);
    case Question::kM: return AskNumbers(items, kAskM);
    case Question::kJf: return AskNumbers(items, kAskJf);
    case Question::kN: return AskNumbers(items, kAskN);
    case Question::kHn: return AskNumbers(items, kAskHn);
    case Question::kLT: return AskNumbers(items, kAskLT);
    case Question::kTPeak: return AskNumbers(items, kAskTPeak);
    case Question::kQMax: return AskNumbers(items, kAskQMax);
    case Question::kTDecay: return AskNumbers(items, kAskTDecay);
    case Question::kDivision:
      // DX is still the preset LT / MAXDIV, also after a refused NDIV.
      AskText(questions.TextField(), kDivision, run.LT, MAXDIV, run.DX);
      return 0;
    case Question::kNDiv: return AskNumbers(items, kAskNDiv);
    case Question::kDT: return AskNumbers(items, kAskDT);
    case Question::kTMax: return AskNumbers(items, kAskTMax);
    case Question::kStations: return AskNumbers(items, kAskStations, run.NN);
    case Question::kNFreq: return AskNumbers(items, kAskFrequency);
    case Question::kResultsFile:
      AskText(questions.TextField(), kAskFileName);
      return OpenNew(kResultsChannel, std::string_view(run.OUTFILE.data(), run.OUTFILE.size()),
                     OnError::kReturn);
  }
  return 0;
}

}  // namespace floodwave
