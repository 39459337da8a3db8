// The blocks shown between the answers: the banner, what the channel may
// be, the uniform flow, the hydrograph and its end, the division chosen and
// the Courant limit of the time step.

#include "core/build_constants.h"
#include "dialogue/dialogue_channel.h"
#include "dialogue/dialogue_texts.h"

namespace floodwave {
namespace {

using namespace textio;

// The two leading Slash items put empty records before the first title line, and the two after it
// close the banner with empty records.
constexpr text::Layout<
    text::Slash, text::Slash, text::Lit<"  PROGRAM TO CALCULATE UNSTEADY FLOWS IN CHANNELS">, text::Slash,
    text::Slash, text::Lit<"           SYSTEM OF UNITS : METRIC">, text::Slash, text::Slash>
    kBanner{};

constexpr text::Layout<text::Lit<" DATA CONCERNING THE CHANNEL :">, text::Slash,
                       text::Lit<" THE CHANNEL MAY BE TRAPEZOIDAL, RECTANGULAR(m = 0) OR">, text::Slash,
                       text::Lit<" TRIANGULAR (B = 0).">, text::Slash, text::Slash>
    kChannelData{};

constexpr text::Layout<text::Slash, text::Slash, text::Lit<" UTILIZING MANNINGS FORMULA ">, text::Slash,
                       text::Lit<" THE DISCHARGE FOR THE UNIFORM FLOW IS,  Qo (m3/s) = ">, text::F<8, 3>>
    kUniformFlow{};

// The trailing Slash ends the second line, so the first hydrograph prompt starts a record of its
// own.
constexpr text::Layout<
    text::Slash, text::Slash, text::Slash,
    text::Lit<" READING OF THE DATA CONCERNING THE CONDITIONS AT BOUNDARIES :">, text::Slash,
    text::Lit<" IT ADMITS A TRIANGULAR HYDROGRAPH DEFINED BY THREE PARAMETERS :">, text::Slash>
    kHydrograph{};

// No leading empty record: on the console it follows the answer's line, in
// DIALOG.DAT it continues the line of the three prompts.
constexpr text::Layout<text::Lit<" ATTENTION ! ...">, text::Slash, text::Lit<" FOR t > (t' + t'') = ">,
                       text::F<10, 3>, text::Lit<" (s), IT IS ASSUMED THAT Q = Qo">, text::Slash, text::Slash,
                       text::Slash>
    kAttention{};

// DX is printed with two decimals in 7 columns and NN in 3 columns. For example, LT = 10000 with
// NDIV = 50 shows 200.00 and 51.
constexpr text::Layout<text::Slash,
                       text::Lit<" THE VALUE OF DX IS, THEN,                        LT / NDIV = ">,
                       text::F<7, 2>, text::Lit<"(m)">, text::Slash,
                       text::Lit<" THE NUMBER OF NODES IS,                    NN = NDIV + 1 = ">, text::I<3>>
    kNodes{};

// Its four F<8, 3> fields take Qo, Uo, Co and DTMAX in this order, the order ShowBetween passes
// them.
constexpr text::Layout<
    text::Slash, text::Slash, text::Lit<" READING OF DATA CONCERNING THE TIME STEP, DT :">, text::Slash,
    text::Slash, text::Lit<" THE DISCHARGE OF UNIFORM FLOW IS,                 Qo (m3/s) = ">, text::F<8, 3>,
    text::Slash, text::Lit<" THE FLOW AVERAGED VELOCITY VALUE IS, Uo (m/s) = Q / S      = ">, text::F<8, 3>,
    text::Slash, text::Lit<" THE CELERITY OF A GRAVITY WAVE IS,   Co (m/s) = (g*hn)^0.5 = ">, text::F<8, 3>,
    text::Slash, text::Slash,
    text::Lit<" THE COURANT STABILITY CONDITION SAYS THAT DT < (DX / (ABS(Uo) + Co)">, text::Slash,
    text::Lit<" THE MAXIMUM VALUE OF DT IS: DTMAX= DX / (ABS(Uo) + Co) : ">, text::F<8, 3>, text::Lit<" s">,
    text::Slash, text::Slash>
    kTimeStep{};

}  // namespace

// Each block has its own layout and values, and each case returns, so one call shows exactly one
// block.
void ShowBetween(Block block, const RunData& run, const QuestionSequence& questions) {
  switch (block) {
    case Block::kBanner: ShowBlock(kBanner); return;
    case Block::kChannelData: ShowBlock(kChannelData); return;
    case Block::kUniformFlow: ShowBlock(kUniformFlow, run.Qo); return;
    case Block::kHydrograph: ShowBlock(kHydrograph); return;
    case Block::kAttention: {
      // Shown only, never kept.
      const float end_of_hydrograph =
          static_cast<float>(static_cast<double>(run.TPEAK) + static_cast<double>(run.TDECAY));
      ShowBlock(kAttention, end_of_hydrograph);
      return;
    }
    // DX and NN are shown as the run holds them when this block is due.
    case Block::kNodes: ShowBlock(kNodes, run.DX, run.NN); return;
    // DTMAX is taken from the question sequence, not from RunData.
    case Block::kTimeStep: ShowBlock(kTimeStep, run.Qo, run.Uo, run.Co, questions.DTMAX()); return;
  }
}

}  // namespace floodwave
