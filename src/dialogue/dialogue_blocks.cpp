// The blocks shown between the answers: the banner, what the channel may
// be, the uniform flow, the hydrograph and its end, the division chosen and
// the Courant limit of the time step.

#include "core/build_constants.h"
#include "dialogue/dialogue_channel.h"
#include "dialogue/dialogue_texts.h"

namespace floodwave {
namespace {

using namespace textio;

constexpr Layout<Slash, Slash,
                 Lit<"  PROGRAM TO CALCULATE UNSTEADY FLOWS IN CHANNELS">, Slash, Slash,
                 Lit<"           SYSTEM OF UNITS : METRIC">, Slash, Slash>
    kBanner{};

constexpr Layout<Lit<" DATA CONCERNING THE CHANNEL :">, Slash,
                 Lit<" THE CHANNEL MAY BE TRAPEZOIDAL, RECTANGULAR(m = 0) OR">, Slash,
                 Lit<" TRIANGULAR (B = 0).">, Slash, Slash>
    kChannelData{};

constexpr Layout<Slash, Slash,
                 Lit<" UTILIZING MANNINGS FORMULA ">, Slash,
                 Lit<" THE DISCHARGE FOR THE UNIFORM FLOW IS,  Qo (m3/s) = ">, F<8, 3>>
    kUniformFlow{};

constexpr Layout<Slash, Slash, Slash,
                 Lit<" READING OF THE DATA CONCERNING THE CONDITIONS AT BOUNDARIES :">, Slash,
                 Lit<" IT ADMITS A TRIANGULAR HYDROGRAPH DEFINED BY THREE PARAMETERS :">, Slash>
    kHydrograph{};

// No leading empty record: on the console it follows the answer's line, in
// DIALOG.DAT it continues the line of the three prompts.
constexpr Layout<Lit<" ATTENTION ! ...">, Slash,
                 Lit<" FOR t > (t' + t'') = ">, F<10, 3>,
                 Lit<" (s), IT IS ASSUMED THAT Q = Qo">, Slash, Slash, Slash>
    kAttention{};

constexpr Layout<Slash,
                 Lit<" THE VALUE OF DX IS, THEN,                        LT / NDIV = ">, F<7, 2>,
                 Lit<"(m)">, Slash,
                 Lit<" THE NUMBER OF NODES IS,                    NN = NDIV + 1 = ">, I<3>>
    kNodes{};

constexpr Layout<Slash, Slash,
                 Lit<" READING OF DATA CONCERNING THE TIME STEP, DT :">, Slash, Slash,
                 Lit<" THE DISCHARGE OF UNIFORM FLOW IS,                 Qo (m3/s) = ">, F<8, 3>, Slash,
                 Lit<" THE FLOW AVERAGED VELOCITY VALUE IS, Uo (m/s) = Q / S      = ">, F<8, 3>, Slash,
                 Lit<" THE CELERITY OF A GRAVITY WAVE IS,   Co (m/s) = (g*hn)^0.5 = ">, F<8, 3>, Slash,
                 Slash,
                 Lit<" THE COURANT STABILITY CONDITION SAYS THAT DT < (DX / (ABS(Uo) + Co)">, Slash,
                 Lit<" THE MAXIMUM VALUE OF DT IS: DTMAX= DX / (ABS(Uo) + Co) : ">, F<8, 3>,
                 Lit<" s">, Slash, Slash>
    kTimeStep{};

}  // namespace

void ShowBetween(Block block, const RunData& run, const QuestionSequence& questions) {
  switch (block) {
    case Block::kBanner:
      ShowBlock(kBanner);
      return;
    case Block::kChannelData:
      ShowBlock(kChannelData);
      return;
    case Block::kUniformFlow:
      ShowBlock(kUniformFlow, run.Qo);
      return;
    case Block::kHydrograph:
      ShowBlock(kHydrograph);
      return;
    case Block::kAttention: {
      // Shown only, never kept.
      const float end_of_hydrograph =
          static_cast<float>(static_cast<double>(run.TPEAK) + static_cast<double>(run.TDECAY));
      ShowBlock(kAttention, end_of_hydrograph);
      return;
    }
    case Block::kNodes:
      ShowBlock(kNodes, run.DX, run.NN);
      return;
    case Block::kTimeStep:
      ShowBlock(kTimeStep, run.Qo, run.Uo, run.Co, questions.DTMAX());
      return;
  }
}

}  // namespace floodwave
