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
constexpr text::Layout<text::Lit<" WIDTH OF THE CHANNEL ?                      B (m) = ">, text::Dollar>
    kAskB{};
// Each of these prompts ends with Dollar, as every prompt in this file does, and the answer is
// read after it.
constexpr text::Layout<text::Lit<" SLOPE OF SIDES OF CROSS SECTION ?           m (-) = ">, text::Dollar>
    kAskM{};
constexpr text::Layout<text::Lit<" CHANNEL SLOPE ?                            Jf (-) = ">, text::Dollar>
    kAskJf{};
constexpr text::Layout<text::Lit<" MANNING COEFFICIENT ?                n (m^-1/3 s) = ">, text::Dollar>
    kAskN{};
constexpr text::Layout<text::Lit<" UNIFORM FLOW DEPTH ?                       hn (m) = ">, text::Dollar>
    kAskHn{};
constexpr text::Layout<text::Lit<" TOTAL LENGTH OF CHANNEL ?                  LT (m) = ">, text::Dollar>
    kAskLT{};

// The three hydrograph prompts are not padded to a common length, so their answers start in
// different columns.
constexpr text::Layout<text::Lit<" TIME TO THE PEAK ?          t' (s) = ">, text::Dollar> kAskTPeak{};
constexpr text::Layout<text::Lit<" PEAK DISCHARGE ?     QMAX (m3/s) = ">, text::Dollar> kAskQMax{};
constexpr text::Layout<text::Lit<" TIME OF DECAY ?       t'' (s) = ">, text::Dollar> kAskTDecay{};

// It takes LT, MAXDIV and DX in this order. With LT = 10000 and MAXDIV = 100, the minimum DX line
// shows 100.00.
constexpr text::Layout<
    text::Slash, text::Lit<" READING OF DATA CONCERNING THE SPATIAL STEP, DX :">, text::Slash,
    text::Lit<" THE CHANNEL LENGTH IS                              LT (m) = ">, text::F<7, 2>, text::Slash,
    text::Lit<" MAXIMUM NUMBER OF STEPS ALLOWED BY THE PROGRAM,    MAXDIV = ">, text::I<3>, text::Slash,
    text::Lit<" THE MINIMUM VALUE OF DX IS,                    LT / MAXDIV = ">, text::F<7, 2>,
    text::Lit<"(m)">, text::Slash, text::Slash,
    text::Lit<" (Important note! In you want to have more steps modify">, text::Slash,
    text::Lit<"  the value of the parameter MAXDIV on the main program)">, text::Slash, text::Slash,
    text::Lit<" DO YOU AGREE WITH THIS VALUE ? ANSWER O/CR OR N = ">, text::Dollar>
    kDivision{};

constexpr text::Layout<text::Lit<" WHAT IS THE NUMBER OF STEPS,  NDIV ? = ">, text::Dollar> kAskNDiv{};

constexpr text::Layout<text::Lit<" WHICH IS THE VALUE OF DT (s) ? = ">, text::Dollar> kAskDT{};

constexpr text::Layout<text::Slash, text::Slash, text::Lit<" INPUT THE COMPUTATION TIME, TMAX (s) ? = ">,
                       text::Dollar>
    kAskTMax{};

// I<3> shows the node count given at kStations; the answer is read into the sequence's items,
// which can hold several numbers.
constexpr text::Layout<text::Slash, text::Slash, text::Lit<" YOU HAVE ">, text::I<3>,
                       text::Lit<" STATIONS ALONG THE CHANNEL;">, text::Slash,
                       text::Lit<" WHERE DO YOU WANT TO HAVE THE RESULTS ?">, text::Slash,
                       text::Lit<" WRITE THE NUMBERS OF 3 STATIONS IN FREE FOMAT = ">, text::Dollar>
    kAskStations{};

constexpr text::Layout<text::Slash, text::Slash,
                       text::Lit<" AT WHICH FREQUENCY DO YOU WANT TO WRITE YOUR RESULTS ? = ">, text::Dollar>
    kAskFrequency{};

constexpr text::Layout<text::Slash, text::Slash, text::Lit<" NAME OF THE OUTPUT FILE ? = ">, text::Dollar>
    kAskFileName{};

}  // namespace

// Number questions read the sequence's free-format items and return the read's status. The two
// text questions read one line into the sequence's text field instead.
int AskOnce(QuestionSequence& questions, const RunData& run) {
  const std::span<const text::FreeItem> items = questions.Items();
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
    // Always 0: this answer is read as text and never handed back as unreadable here.
    case Question::kDivision:
      // DX is still the preset LT / MAXDIV, also after a refused NDIV.
      AskText(questions.TextField(), kDivision, run.LT, MAXDIV, run.DX);
      return 0;
    case Question::kNDiv: return AskNumbers(items, kAskNDiv);
    case Question::kDT: return AskNumbers(items, kAskDT);
    case Question::kTMax: return AskNumbers(items, kAskTMax);
    // The count of stations offered is run.NN, the number of nodes.
    case Question::kStations: return AskNumbers(items, kAskStations, run.NN);
    case Question::kNFreq: return AskNumbers(items, kAskFrequency);
    // OpenNew is called with OnError::kReturn, so its status comes back as the answer's status.
    // The name passed is the whole OUTFILE array of kOutfileLength characters.
    case Question::kResultsFile:
      AskText(questions.TextField(), kAskFileName);
      return OpenNew(kResultsChannel, std::string_view(run.OUTFILE.data(), run.OUTFILE.size()),
                     OnError::kReturn);
  }
  // Reached only for a value outside the enumerators, and returns 0 as the division question does.
  return 0;
}

}  // namespace floodwave
