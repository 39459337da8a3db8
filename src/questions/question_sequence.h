// The dialogue's questions in their fixed order, the check on each answer,
// and where a refused answer leads: written once, as plain code. The
// console dialogue shows its texts and reads its answers through it; a
// replay of an answers text does the same on lines held in memory. Nothing
// here reads, writes or ends anything: the caller reads each answer into
// the targets the sequence names and hands back the read's status.
//
// A refusal is always silent: the sequence names the question to ask next,
// and the blocks to show again, if any, before its prompt.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/run_data.h"
#include "text/answers/free_item.h"

namespace floodwave {

enum class Question {
  kB,
  kM,
  kJf,
  kN,
  kHn,
  kLT,
  kTPeak,
  kQMax,
  kTDecay,
  kDivision,  // whether to keep MAXDIV space steps: N or n asks for NDIV
  kNDiv,
  kDT,
  kTMax,
  kStations,
  kNFreq,
  kResultsFile,
};

// A short name that stays the same from version to version: the symbol the
// program prints ("B", "hn", "TPEAK", "NSTAT", "OUTFILE"; "ANSWER" for the
// agreement with MAXDIV space steps).
std::string_view QuestionName(Question question);

// What the question asks, in a few words ("width of the channel B (m)").
std::string_view QuestionText(Question question);

// The texts shown between the answers besides the prompts of the questions.
enum class Block {
  kBanner,
  kChannelData,  // what the channel may be
  kUniformFlow,  // Qo
  kHydrograph,   // what the inflow hydrograph is
  kAttention,    // the end of the hydrograph, t' + t''
  kNodes,        // DX and NN of the chosen NDIV
  kTimeStep,     // Qo, Uo, Co and DTMAX, before the DT question
};

// How an answer was taken.
enum class Verdict {
  kAccepted,
  kUnreadable,       // the read failed (a malformed or unconvertible value)
  kOutOfRange,       // outside the interval the question allows
  kNotFinite,        // an infinity or not a number, where the run could never end
  kShorterThanStep,  // a duration shorter than the time step
  kFewerSteps,       // an output frequency beyond the number of time steps
  kFileRefused,      // the results file could not be created under that name
};

// A few words on a refusal ("out of range"); empty for kAccepted.
std::string_view VerdictText(Verdict verdict);

enum class AnswerKind {
  kNumbers,  // a free-format read into Items()
  kText,     // one whole line into TextField()
};

class QuestionSequence {
 public:
  // Starts before the first question. `run` receives every answer and every
  // value derived from them; it must outlive the sequence.
  explicit QuestionSequence(RunData& run);
  QuestionSequence(const QuestionSequence&) = delete;
  QuestionSequence& operator=(const QuestionSequence&) = delete;

  // True once the results file's name has been accepted: the dialogue is over.
  bool Done() const { return done_; }

  // The question whose answer is read next (not meaningful once Done).
  Question Waiting() const { return waiting_; }
  AnswerKind Kind() const;

  // The blocks to show, in order, before the prompt of Waiting(): empty
  // when a question comes straight back after an unreadable answer.
  std::span<const Block> ShowFirst() const { return {lead_.data(), lead_count_}; }

  // The targets of a number question's read (one item; three for the
  // stations), in the run data.
  std::span<const text::FreeItem> Items() const { return {items_.data(), item_count_}; }

  // The field of a text question: one character for kDivision, the whole
  // OUTFILE for kResultsFile.
  std::span<char> TextField();

  // The bound of the time step, the Courant condition at the initial uniform
  // flow, once the channel and the division are known: the time-step block
  // shows it and DT is checked against it. It is no stable step: the run
  // checks a quarter of it, and the friction's limit lies lower still.
  float DTMAX() const { return DTMAX_; }

  // The answer to Waiting() has been read. `status` is the read's status
  // for a number question (0, or above 0 when the answer could not be
  // read); for kResultsFile the status of creating the file under the name
  // in OUTFILE (0 created, above 0 refused); for kDivision it is not used.
  // Moves on to the next question, or to the one to ask again.
  Verdict Answered(int status);

 private:
  void GoTo(Question question, std::initializer_list<Block> lead);
  void StartTimeStep(std::initializer_list<Block> lead);
  void SetDivision(std::int32_t NDIV);

  RunData& run_;
  Question waiting_ = Question::kB;
  bool done_ = false;
  std::array<Block, 3> lead_{};
  std::size_t lead_count_ = 0;
  std::array<text::FreeItem, 3> items_{};
  std::size_t item_count_ = 0;
  std::array<char, 1> division_answer_{};
  float DTMAX_ = 0;
};

}  // namespace floodwave
