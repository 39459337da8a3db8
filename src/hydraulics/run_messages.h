// The messages that end a run: the stop blocks of the run checks, and the
// normal-termination block. Each block goes to the console, then to the
// results file.
#pragma once

#include "hydraulics/run_message_blocks.h"
#include "hydraulics/run_observer.h"
#include "textio/layout.h"

namespace floodwave {

// Shows the stop block of `why` on the console and in the results file,
// asks for Return on the console, waits for one line and ends the program
// with exit status 0. The end of the input ends it through the end-of-file
// report instead.
[[noreturn]] void ShowRunStop(RunStop why);

// Shows the normal-termination block on the console and in the results file.
void ShowNormalEnd();

}  // namespace floodwave
