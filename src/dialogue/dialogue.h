// The whole question-and-answer dialogue on the console: the questions of
// questions/question_sequence.h in their order, each asked again, silently,
// until its answer is accepted, everything shown copied to DIALOG.DAT.
#pragma once

#include "core/run_data.h"

namespace floodwave {

// Fills every field of `run`. When it returns, DIALOG.DAT holds the copy of
// the dialogue, stored on the disk, and the results file has been created,
// empty, on the results channel.
void Dialogue(RunData& run);

}  // namespace floodwave
