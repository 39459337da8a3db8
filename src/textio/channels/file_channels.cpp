#include "textio/channels/file_channels.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "core/channel_numbers.h"
#include "text/messages/message_catalogue.h"
#include "textio/channels/channel_table.h"
#include "textio/ending/channel_names.h"
#include "textio/ending/diagnostic_output.h"

namespace floodwave::textio {

namespace {

// How long the end waits for a channel that another thread is writing; a
// write stuck longer than this in a system call is given up.
constexpr std::chrono::milliseconds kChannelLockWait{2000};

struct RefusedWrite {
  int unit;
  int error;
};

// Completes every channel; returns how many writes were refused, listed in
// `refused`.
int CompleteEach(RefusedWrite (&refused)[kOutputChannelCount]) {
  int count = 0;
  for (Channel& channel : AllChannels()) {
    std::unique_lock guard(channel.lock, std::defer_lock);
    if (!guard.try_lock_for(kChannelLockWait)) continue;
    const bool is_file = channel.buffer != nullptr;
    int error = 0;
    if (channel.state == ChannelState::kConnected && is_file) error = Flush(channel);
    // The console is left open: releasing it must not affect it.
    if (is_file && (channel.state == ChannelState::kConnected || channel.state == ChannelState::kRefused)) {
      // A failed close can mean data the system never stored (a network
      // file system reports it only here); EINTR leaves the file closed.
      if (close(channel.fd) != 0 && error == 0 && channel.state == ChannelState::kConnected &&
          errno != EINTR) {
        error = errno;
      }
      channel.fd = -1;
    }
    channel.state = ChannelState::kClosed;
    if (error != 0) refused[count++] = {channel.unit, error};
  }
  return count;
}

}  // namespace

bool IsFileUnit(int unit) { return unit != kConsoleOutput && FindChannel(unit) != nullptr; }

bool IsChannelConnected(int unit) {
  Channel* channel = FindChannel(unit);
  if (channel == nullptr) return false;
  std::lock_guard guard(channel->lock);
  return channel->state == ChannelState::kConnected;
}

void ConnectFileChannel(int unit, int fd) {
  Channel* channel = FindChannel(unit);
  if (channel == nullptr || channel->buffer == nullptr) return;
  std::lock_guard guard(channel->lock);
  channel->fd = fd;
  channel->used = 0;
  channel->state = ChannelState::kConnected;
}

bool CompleteAndCloseChannels() {
  RefusedWrite refused[kOutputChannelCount];
  const int count = CompleteEach(refused);
  // What a channel still held could not be stored: that is a refused write,
  // whichever way the program was ending.
  for (int i = 0; i < count; ++i) {
    WriteDiagnostic(text::kWriteError, refused[i].unit, ChannelName(refused[i].unit), refused[i].error);
  }
  return count == 0;
}

}  // namespace floodwave::textio
