#include "textio/terminal/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace floodwave::textio {

namespace {

constexpr std::string_view kErase = "\r\x1b[K";
// Room for the erase, the longest line shown and its own erase to the end.
constexpr std::size_t kMaxStatusText = 200;

// One lock for the line: the main thread shows and erases it, the interrupt
// thread retires it. `g_shown` lets the console's every write see, without
// taking the lock, that there is nothing to erase.
std::mutex g_lock;
std::atomic<bool> g_shown{false};
bool g_retired = false;

void WriteToTerminal(std::string_view bytes) {
  // One write: a partial or refused one is left as it is.
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, bytes.data(), bytes.size());
}

std::size_t TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void EraseLocked() {
  if (!g_shown.load(std::memory_order_relaxed)) return;
  WriteToTerminal(kErase);
  g_shown.store(false, std::memory_order_relaxed);
}

}  // namespace

bool StatusLineWanted() { return isatty(STDERR_FILENO) == 1; }

void ShowStatusLine(std::string_view text) {
  std::lock_guard guard(g_lock);
  if (g_retired) return;
  // The last column stays free: a character there moves some terminals'
  // cursor to the next line.
  const std::size_t width = TerminalWidth() - 1;
  if (text.size() > width) text = text.substr(0, width);
  if (text.size() > kMaxStatusText) text = text.substr(0, kMaxStatusText);
  char line[kMaxStatusText + 2 * kErase.size()];
  std::size_t used = 0;
  std::memcpy(line, "\r", 1);
  used += 1;
  std::memcpy(line + used, text.data(), text.size());
  used += text.size();
  std::memcpy(line + used, "\x1b[K", 3);
  used += 3;
  WriteToTerminal({line, used});
  g_shown.store(true, std::memory_order_relaxed);
}

void EraseStatusLine() {
  if (!g_shown.load(std::memory_order_relaxed)) return;
  std::lock_guard guard(g_lock);
  EraseLocked();
}

void RetireStatusLine() {
  std::lock_guard guard(g_lock);
  g_retired = true;
  EraseLocked();
}

}  // namespace floodwave::textio
