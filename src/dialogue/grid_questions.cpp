// The space division, the time step under its Courant limit and the
// duration. A refused answer brings back its whole block, silently.

#include "answer_rules/answer_checks.h"
#include "answer_rules/derived_values.h"
#include "core/build_constants.h"
#include "dialogue/dialogue.h"
#include "dialogue/dialogue_channel.h"

namespace floodwave {
namespace {

using namespace textio;

// SetDivision(run, MAXDIV) runs before this block is shown, so the DX it prints is LT / MAXDIV,
// the smallest step allowed.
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

// Shown only after an accepted NDIV, with the DX and NN that SetDivision has just derived from it.
constexpr Layout<Slash,
                 Lit<" THE VALUE OF DX IS, THEN,                        LT / NDIV = ">, F<7, 2>,
                 Lit<"(m)">, Slash,
                 Lit<" THE NUMBER OF NODES IS,                    NN = NDIV + 1 = ">, I<3>>
    kNodes{};

// DTMAX is computed once before this block, so every repeat of it shows the same limit.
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

constexpr Layout<Lit<" WHICH IS THE VALUE OF DT (s) ? = ">, Dollar> kAskDT{};

constexpr Layout<Slash, Slash, Lit<" INPUT THE COMPUTATION TIME, TMAX (s) ? = ">, Dollar>
    kAskTMax{};

// NDIV, DX and NN are always stored together, so the stored division never mixes two answers.
void SetDivision(RunData& run, std::int32_t NDIV) {
  const SpaceDivision division = ComputeSpaceStep(run.LT, NDIV);
  run.NDIV = NDIV;
  run.DX = division.DX;
  run.NN = division.NN;
}

void AskDivision(RunData& run) {
  // Starting at MAXDIV means that an agreeing answer keeps NDIV = MAXDIV and its DX and NN without
  // any further question.
  SetDivision(run, MAXDIV);
  for (;;) {
    std::array<char, 1> answer{};
    AskText(answer, kDivision, run.LT, MAXDIV, run.DX);
    if (!AsksOtherDivision(answer[0])) return;
    AskNumber(run.NDIV, kAskNDiv);
    // A refused NDIV brings back the whole division block, agreement question included; DX and NN
    // keep the MAXDIV values until an NDIV is accepted.
    if (CheckNDIV(run.NDIV) != AnswerCheck::kAccepted) continue;
    SetDivision(run, run.NDIV);
    ShowBlock(kNodes, run.DX, run.NN);
    return;
  }
}

void AskTimeStep(RunData& run) {
  // Co and DTMAX depend on DX, so AskDivision must run first. Co is kept in run, while DTMAX stays
  // local and only bounds DT.
  const TimeStepLimit limit = ComputeDTMAX(run.DX, run.Uo, run.hn);
  run.Co = limit.Co;
  const float DTMAX = limit.DTMAX;
  // run.DT holds DTMAX before the first read.
  run.DT = DTMAX;
  for (;;) {
    ShowBlock(kTimeStep, run.Qo, run.Uo, run.Co, DTMAX);
    AskNumber(run.DT, kAskDT);
    // A refused DT shows the whole Courant block again before asking once more.
    if (CheckDT(run.DT, DTMAX) != AnswerCheck::kAccepted) continue;
    return;
  }
}

// TMAX is checked against DT, so this must follow AskTimeStep; a refusal repeats only this prompt.
void AskDuration(RunData& run) {
  do {
    AskNumber(run.TMAX, kAskTMax);
  } while (CheckTMAX(run.TMAX, run.DT) != AnswerCheck::kAccepted);
}

}  // namespace

// The order matters: DX feeds DTMAX, DT bounds TMAX, and each block relies on the values the one
// before it stored.
void AskGrid(RunData& run) {
  AskDivision(run);
  AskTimeStep(run);
  AskDuration(run);
}

}  // namespace floodwave
