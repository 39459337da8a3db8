#include "textio/ending/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <mutex>

#include "text/messages/message_catalogue.h"
#include "textio/ending/channel_completion.h"
#include "textio/ending/channel_names.h"
#include "textio/ending/diagnostic_output.h"
#include "textio/ending/end_ownership.h"
#include "textio/ending/interrupt_thread.h"

namespace floodwave::textio {

namespace {

void IgnoreSignal(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void StartTextLayer() {
  static std::once_flag started;
  std::call_once(started, [] {
    // A closed pipe and a file-size limit must come back from write as
    // errors (a refused write, reported), not kill the process unreported.
    IgnoreSignal(SIGPIPE);
    IgnoreSignal(SIGXFSZ);
    StartInterruptThread();
  });
}

void CloseAll() {
  if (!CompleteChannels()) _exit(text::kWriteError);
}

void StopProgram() {
  GiveWayToEarlierInterrupt();
  switch (ClaimEnd(Ender::kMainThread)) {
    case Ender::kNone: break;
    case Ender::kMainThread: _exit(0);
    case Ender::kInterruptThread: WaitForEnd();
  }
  CloseAll();
  _exit(0);
}

void FatalReport(int number, int unit, int system_error) {
  GiveWayToEarlierInterrupt();
  const Ender earlier = ClaimEnd(Ender::kMainThread);
  if (earlier == Ender::kInterruptThread) WaitForEnd();
  WriteDiagnostic(number, unit, ChannelName(unit), system_error);
  // A failure met while the program was already ending: the channels are
  // being completed further up, nothing more can be done for them.
  if (earlier == Ender::kMainThread) _exit(number);
  CloseAll();
  _exit(number);
}

}  // namespace floodwave::textio
