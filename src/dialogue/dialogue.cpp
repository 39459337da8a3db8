/*
 * Opens DIALOG.DAT and writes the opening records. It then loops, showing the blocks due and
 * asking the waiting question once, until the sequence is done, and finally syncs the log.
 */
#include "dialogue/dialogue.h"

#include "dialogue/dialogue_channel.h"
#include "dialogue/dialogue_texts.h"
#include "questions/question_sequence.h"
#include "textio/ending/active_calls.h"

namespace floodwave {

void Dialogue(RunData& run) {
  const textio::ActiveCall call("Dialogue");
  OpenLog();
  WriteOpening();
  QuestionSequence questions(run);
  while (!questions.Done()) {
    for (const Block block : questions.ShowFirst()) ShowBetween(block, run, questions);
    questions.Answered(AskOnce(questions, run));
  }
  SyncLog();
}

}  // namespace floodwave
