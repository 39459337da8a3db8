// What the console dialogue shows around the question sequence: the blocks
// between the answers and the prompt of each question, on the console and
// in DIALOG.DAT.
#pragma once

#include "core/run_data.h"
#include "questions/question_sequence.h"

namespace floodwave {

// Shows one block between the answers, with the values of `run` (and the
// sequence's DTMAX) it states.
void ShowBetween(Block block, const RunData& run, const QuestionSequence& questions);

// Asks the question the sequence waits for, once: its prompt, then the read
// into the sequence's targets. Returns the status to hand to Answered: the
// read's for a number, the creation's for the results file's name.
int AskOnce(QuestionSequence& questions, const RunData& run);

}  // namespace floodwave
