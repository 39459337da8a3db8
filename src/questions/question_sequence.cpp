/*
 * Drives the dialogue as a state machine over the caller's RunData. GoTo sets the waiting
 * question, the blocks shown before its prompt, and the RunData fields a numeric answer is read
 * into. The caller reads into Items() or TextField() and then calls Answered(status). Answered
 * checks the answer, computes derived values at fixed points and moves to the next question or
 * repeats one. Uniform flow is computed after LT, the preset division after TDECAY, and the
 * Courant limit when the time-step question starts.
 */
#include "questions/question_sequence.h"

#include "answer_rules/answer_checks.h"
#include "answer_rules/derived_values.h"
#include "core/build_constants.h"

namespace floodwave {
namespace {

// The return after the switch covers a value outside the listed enumerators.
Verdict FromCheck(AnswerCheck check) {
  switch (check) {
    case AnswerCheck::kAccepted: return Verdict::kAccepted;
    case AnswerCheck::kOutOfRange: return Verdict::kOutOfRange;
    case AnswerCheck::kNotFinite: return Verdict::kNotFinite;
    case AnswerCheck::kShorterThanStep: return Verdict::kShorterThanStep;
    case AnswerCheck::kFewerSteps: return Verdict::kFewerSteps;
  }
  return Verdict::kOutOfRange;
}

}  // namespace

std::string_view QuestionName(Question question) {
  switch (question) {
    case Question::kB: return "B";
    case Question::kM: return "m";
    case Question::kJf: return "Jf";
    case Question::kN: return "n";
    case Question::kHn: return "hn";
    case Question::kLT: return "LT";
    case Question::kTPeak: return "TPEAK";
    case Question::kQMax: return "QMAX";
    case Question::kTDecay: return "TDECAY";
    // The division question is named ANSWER, the field its text is read into.
    case Question::kDivision: return "ANSWER";
    case Question::kNDiv: return "NDIV";
    case Question::kDT: return "DT";
    case Question::kTMax: return "TMAX";
    case Question::kStations: return "NSTAT";
    case Question::kNFreq: return "NFREQ";
    case Question::kResultsFile: return "OUTFILE";
  }
  return "?";
}

std::string_view QuestionText(Question question) {
  switch (question) {
    case Question::kB: return "width of the channel B (m)";
    case Question::kM: return "slope of the sides m (-)";
    case Question::kJf: return "channel slope Jf (-)";
    case Question::kN: return "Manning coefficient n (m^-1/3 s)";
    case Question::kHn: return "uniform flow depth hn (m)";
    case Question::kLT: return "total length of the channel LT (m)";
    case Question::kTPeak: return "time to the peak t' (s)";
    case Question::kQMax: return "peak discharge QMAX (m3/s)";
    case Question::kTDecay: return "time of decay t'' (s)";
    case Question::kDivision: return "keep the largest number of space steps (O/CR, or N for another)";
    case Question::kNDiv: return "number of space steps NDIV";
    case Question::kDT: return "time step DT (s)";
    case Question::kTMax: return "computation time TMAX (s)";
    case Question::kStations: return "node numbers of the 3 output stations";
    case Question::kNFreq: return "output frequency NFREQ (time steps)";
    case Question::kResultsFile: return "name of the results file";
  }
  return "?";
}

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    // An accepted answer has no verdict text.
    case Verdict::kAccepted: return "";
    case Verdict::kUnreadable: return "cannot be read";
    case Verdict::kOutOfRange: return "out of range";
    case Verdict::kNotFinite: return "not a finite number";
    case Verdict::kShorterThanStep: return "shorter than the time step";
    case Verdict::kFewerSteps: return "more than the number of time steps";
    case Verdict::kFileRefused: return "the file cannot be created";
  }
  return "?";
}

// The dialogue opens on B, after the banner and the channel-data block.
QuestionSequence::QuestionSequence(RunData& run) : run_(run) {
  GoTo(Question::kB, {Block::kBanner, Block::kChannelData});
}

AnswerKind QuestionSequence::Kind() const {
  // Only the division choice and the results file's name are read as text; every other question
  // reads numbers.
  return waiting_ == Question::kDivision || waiting_ == Question::kResultsFile ? AnswerKind::kText
                                                                               : AnswerKind::kNumbers;
}

std::span<char> QuestionSequence::TextField() {
  if (waiting_ == Question::kResultsFile) return run_.OUTFILE;
  // The division question reads into division_answer_, whose first character Answered tests.
  return division_answer_;
}

// Each move resets the leading blocks and the items. Numeric questions read one field, the
// stations three, and the two text questions none.
void QuestionSequence::GoTo(Question question, std::initializer_list<Block> lead) {
  waiting_ = question;
  lead_count_ = 0;
  for (const Block block : lead) lead_[lead_count_++] = block;
  // Defaults to one item. Only the stations and the text questions change it below.
  item_count_ = 1;
  switch (question) {
    case Question::kB: items_[0] = &run_.B; break;
    case Question::kM: items_[0] = &run_.m; break;
    case Question::kJf: items_[0] = &run_.Jf; break;
    case Question::kN: items_[0] = &run_.n; break;
    case Question::kHn: items_[0] = &run_.hn; break;
    case Question::kLT: items_[0] = &run_.LT; break;
    case Question::kTPeak: items_[0] = &run_.TPEAK; break;
    case Question::kQMax: items_[0] = &run_.QMAX; break;
    case Question::kTDecay: items_[0] = &run_.TDECAY; break;
    case Question::kNDiv: items_[0] = &run_.NDIV; break;
    case Question::kDT: items_[0] = &run_.DT; break;
    case Question::kTMax: items_[0] = &run_.TMAX; break;
    case Question::kNFreq: items_[0] = &run_.NFREQ; break;
    case Question::kStations:
      items_ = {&run_.NSTAT[0], &run_.NSTAT[1], &run_.NSTAT[2]};
      item_count_ = 3;
      break;
    case Question::kDivision:
    case Question::kResultsFile: item_count_ = 0; break;
  }
}

void QuestionSequence::SetDivision(std::int32_t NDIV) {
  // DX and NN are derived from LT and the given NDIV, not from run_.NDIV, so a refused NDIV can
  // stay stored while this division holds.
  const SpaceDivision division = ComputeSpaceStep(run_.LT, NDIV);
  run_.NDIV = NDIV;
  run_.DX = division.DX;
  run_.NN = division.NN;
}

// Co and DTMAX are computed once, from the division taken; the time-step
// block shows them again after every refused DT, unchanged.
void QuestionSequence::StartTimeStep(std::initializer_list<Block> lead) {
  const TimeStepLimit limit = ComputeDTMAX(run_.DX, run_.Uo, run_.hn);
  run_.Co = limit.Co;
  DTMAX_ = limit.DTMAX;
  // DT holds DTMAX before the DT question is asked.
  run_.DT = DTMAX_;
  GoTo(Question::kDT, lead);
}

Verdict QuestionSequence::Answered(int status) {
  const Question question = waiting_;
  // An unreadable number brings its own prompt back, and nothing else.
  if (Kind() == AnswerKind::kNumbers && status > 0) {
    // No leading blocks are shown, so only the same prompt comes again.
    GoTo(question, {});
    return Verdict::kUnreadable;
  }
  switch (question) {
    case Question::kB: GoTo(Question::kM, {}); break;
    case Question::kM: GoTo(Question::kJf, {}); break;
    case Question::kJf: GoTo(Question::kN, {}); break;
    case Question::kN: GoTo(Question::kHn, {}); break;
    case Question::kHn: GoTo(Question::kLT, {}); break;
    case Question::kLT: {
      // Uses all five channel answers just read, before the hydrograph questions.
      const UniformFlowAtHn uniform = ComputeUniformFlow(run_.B, run_.m, run_.Jf, run_.n, run_.hn);
      run_.Uo = uniform.Uo;
      run_.Qo = uniform.Qo;
      GoTo(Question::kTPeak, {Block::kUniformFlow, Block::kHydrograph});
      break;
    }
    case Question::kTPeak: GoTo(Question::kQMax, {}); break;
    case Question::kQMax: GoTo(Question::kTDecay, {}); break;
    case Question::kTDecay:
      // The preset division, made once: a refused NDIV leaves it (and the
      // refused NDIV) in place.
      SetDivision(MAXDIV);
      GoTo(Question::kDivision, {Block::kAttention});
      break;
    case Question::kDivision:
      // Any first character that AsksOtherDivision rejects keeps the preset MAXDIV division and
      // goes straight to the time step.
      if (AsksOtherDivision(division_answer_[0])) {
        GoTo(Question::kNDiv, {});
      } else {
        StartTimeStep({Block::kTimeStep});
      }
      break;
    case Question::kNDiv: {
      const Verdict verdict = FromCheck(CheckNDIV(run_.NDIV));
      if (verdict != Verdict::kAccepted) {
        GoTo(Question::kDivision, {});  // the division block is its prompt
        return verdict;
      }
      SetDivision(run_.NDIV);
      // The node block leads only when a different NDIV was chosen.
      StartTimeStep({Block::kNodes, Block::kTimeStep});
      break;
    }
    case Question::kDT: {
      const Verdict verdict = FromCheck(CheckDT(run_.DT, DTMAX_));
      if (verdict != Verdict::kAccepted) {
        // A refused DT shows the time-step block again. DTMAX is not recomputed here.
        GoTo(Question::kDT, {Block::kTimeStep});
        return verdict;
      }
      GoTo(Question::kTMax, {});
      break;
    }
    case Question::kTMax: {
      const Verdict verdict = FromCheck(CheckTMAX(run_.TMAX, run_.DT));
      // The function returns here, so an accepted TMAX also returns kAccepted through this line.
      GoTo(verdict == Verdict::kAccepted ? Question::kStations : Question::kTMax, {});
      return verdict;
    }
    case Question::kStations: {
      // The three station numbers are checked against NN, the node count of the division taken.
      const Verdict verdict = FromCheck(CheckStations(run_.NSTAT, run_.NN));
      GoTo(verdict == Verdict::kAccepted ? Question::kNFreq : Question::kStations, {});
      return verdict;
    }
    case Question::kNFreq: {
      // NFREQ is judged against the TMAX and DT already accepted.
      const Verdict verdict = FromCheck(CheckNFREQ(run_.NFREQ, run_.TMAX, run_.DT));
      GoTo(verdict == Verdict::kAccepted ? Question::kResultsFile : Question::kNFreq, {});
      return verdict;
    }
    case Question::kResultsFile:
      // For the name, a positive status means the caller refused it. The question repeats with the
      // verdict kFileRefused.
      if (status > 0) {
        GoTo(Question::kResultsFile, {});
        return Verdict::kFileRefused;
      }
      // Clearing the blocks and items leaves nothing more to show or read once the dialogue is
      // done.
      done_ = true;
      lead_count_ = 0;
      item_count_ = 0;
      break;
  }
  return Verdict::kAccepted;
}

}  // namespace floodwave
