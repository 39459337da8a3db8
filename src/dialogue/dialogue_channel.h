// The dialogue channel: every block goes to the console and then, the same,
// to DIALOG.DAT; every answer comes from the console. The user's answers
// never reach DIALOG.DAT.
#pragma once

#include <span>

#include "core/channel_numbers.h"
#include "textio/channels/record_output.h"
#include "textio/console/console_reads.h"
#include "textio/ending/active_calls.h"

namespace floodwave {

// Creates DIALOG.DAT on the log channel. An existing DIALOG.DAT, or any
// other failure, ends the program with its report before anything is shown.
void OpenLog();

// Has the system store DIALOG.DAT on its medium, once the dialogue is
// over: the run that follows may be long, and a power cut during it must
// not take the record of the answers with it. A failed sync ends the
// program with report 38, as a refused write does.
void SyncLog();

// The two opening records, each a single blank, alternately to the console
// and to DIALOG.DAT.
void WriteOpening();

// Console first, then DIALOG.DAT: two separate writes of the same block.
template <class Block, class... Values>
void ShowBlock(const Block& block, const Values&... values) {
  textio::WriteLayout(kConsoleOutput, block, values...);
  textio::WriteLayout(kLogChannel, block, values...);
}

// Shows the prompt block (with its values, if any) and reads the targets
// once, returning the read's status: an answer that cannot be read is
// handed back, and the question sequence brings the prompt back. An answer
// that supplies no value leaves a target as it was.
template <class Prompt, class... Values>
int AskNumbers(std::span<const text::FreeItem> targets, const Prompt& prompt, const Values&... values) {
  const textio::ActiveCall call("AskNumber");
  ShowBlock(prompt, values...);
  return textio::ReadFree(targets);
}

// Shows the prompt block (with its values, if any) and reads one whole line
// into the text field: no check and no repetition.
template <class Prompt, class... Values>
void AskText(std::span<char> target, const Prompt& prompt, const Values&... values) {
  const textio::ActiveCall call("AskText");
  ShowBlock(prompt, values...);
  textio::ReadLayout(target);
}

}  // namespace floodwave
