#include "textio/channels/file_channels.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "core/channel_numbers.h"

namespace floodwave::textio {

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

int CompleteChannels(std::chrono::milliseconds lock_wait,
                     RefusedWrite (&refused)[kOutputChannelCount]) {
  int count = 0;
  for (Channel& channel : AllChannels()) {
    std::unique_lock guard(channel.lock, std::defer_lock);
    if (!guard.try_lock_for(lock_wait)) continue;
    const bool is_file = channel.buffer != nullptr;
    int error = 0;
    if (channel.state == ChannelState::kConnected && is_file) error = Flush(channel);
    // The console is left open: releasing it must not affect it.
    if (is_file &&
        (channel.state == ChannelState::kConnected || channel.state == ChannelState::kRefused)) {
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

}  // namespace floodwave::textio
