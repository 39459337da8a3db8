#include "textio/ending/interrupt_thread.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "text/messages/message_catalogue.h"
#include "textio/ending/diagnostic_output.h"
#include "textio/ending/end_ownership.h"
#include "textio/ending/program_end.h"

namespace floodwave::textio {

namespace {

// How long an interrupt lets an end that the main thread has begun finish
// on its own before it ends the process itself.
constexpr std::chrono::seconds kEndInProgressWait{5};

// How long an end met at a terminal that has hung up waits for the hangup
// signal: the system wakes the read before it sends the signal, and a shell
// passes the signal on to its jobs only once it has run.
constexpr int kHangupSignalWaitMs = 1000;

// The signals the interrupt thread waits for, fixed before it starts.
sigset_t g_signals;

// Readable while one of those signals is pending; reading it takes the
// signal. -1 when there is no interrupt thread.
int g_signal_fd = -1;

// Which of standard input and output were terminals at start-up (a hung-up
// terminal no longer answers as one).
bool g_console_terminal[2] = {false, false};

// A signal that whoever started the program set to be ignored (nohup, a
// background job of a shell) stays ignored: blocking it would make it
// pending after all.
sigset_t InterruptSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, signal_number);
  }
  return signals;
}

// Takes the pending interrupt signal; 0 if there is none.
int TakeSignal() {
  signalfd_siginfo info{};
  for (;;) {
    const ssize_t got = read(g_signal_fd, &info, sizeof info);
    if (got == static_cast<ssize_t>(sizeof info)) return static_cast<int>(info.ssi_signo);
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

// Claims the end for the pending interrupt and ends the process as that
// interrupt. The signal is taken only once the end is claimed, so that
// until then the other thread sees it pending. Returns whoever holds the
// end when the claim fails.
Ender EndOnPendingInterrupt() {
  const Ender holder = ClaimEnd(Ender::kInterruptThread);
  if (holder != Ender::kNone) return holder;
  const InterruptEvent event = EventOfSignal(TakeSignal());
  WriteDiagnostic(text::kInterruptEvent, 0, event.word, 0);
  CloseAll();
  _exit(event.exit_status);
}

void* WaitForInterrupt(void*) {
  pollfd pending{g_signal_fd, POLLIN, 0};
  while (poll(&pending, 1, -1) != 1) {
  }
  if (EndOnPendingInterrupt() == Ender::kMainThread) {
    // The main thread is stopping or reporting already and completes the
    // channels; only if it never gets there does the interrupt end it.
    const InterruptEvent event = EventOfSignal(TakeSignal());
    std::this_thread::sleep_for(kEndInProgressWait);
    WriteDiagnostic(text::kInterruptEvent, 0, event.word, 0);
    _exit(event.exit_status);
  }
  // The main thread met the interrupt first and is ending as it.
  WaitForEnd();
}

bool ConsoleHungUp() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    pollfd state{fd, 0, 0};
    if (g_console_terminal[fd] && poll(&state, 1, 0) == 1 && (state.revents & POLLHUP) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

InterruptEvent EventOfSignal(int signal_number) {
  switch (signal_number) {
    case SIGINT: return {"control-C", 0};
    case SIGQUIT: return {"control-BREAK", 1};
    default: return {"window-CLOSE", 2};
  }
}

void StartInterruptThread() {
  g_signals = InterruptSignals();
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) g_console_terminal[fd] = isatty(fd) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &g_signals, &previous);
  g_signal_fd = signalfd(-1, &g_signals, SFD_NONBLOCK | SFD_CLOEXEC);
  pthread_t thread;
  if (g_signal_fd < 0 || pthread_create(&thread, nullptr, &WaitForInterrupt, nullptr) != 0) {
    if (g_signal_fd >= 0) close(g_signal_fd);
    g_signal_fd = -1;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return;
  }
  pthread_detach(thread);
}

void GiveWayToEarlierInterrupt() {
  if (g_signal_fd < 0) return;
  pollfd pending{g_signal_fd, POLLIN, 0};
  if (poll(&pending, 1, ConsoleHungUp() ? kHangupSignalWaitMs : 0) != 1) return;
  if (EndOnPendingInterrupt() == Ender::kInterruptThread) WaitForEnd();
}

}  // namespace floodwave::textio
