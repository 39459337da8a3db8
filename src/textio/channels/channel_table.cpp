#include "textio/channels/channel_table.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/channel_numbers.h"
#include "textio/channels/file_channels.h"
#include "textio/ending/channel_completion.h"

namespace floodwave::textio {

namespace {

char g_results_buffer[kFileBufferSize];
char g_log_buffer[kFileBufferSize];

// DIALOG.DAT is written out at every write, as the console is: it is the
// record of what a results file was computed from, and must survive a
// process killed during the run or a disk filled by the rows. The results
// file keeps its buffer: the speed of long runs depends on it.
Channel g_channels[kOutputChannelCount] = {
    {kConsoleOutput, nullptr, 0, false},
    {kResultsChannel, g_results_buffer, kFileBufferSize, false},
    {kLogChannel, g_log_buffer, kFileBufferSize, true},
};

// The end completes the channels through this hook. It is registered with
// the table itself, so that every program that has channels has them
// completed, and before main: no channel is written before then.
[[maybe_unused]] const bool g_completion_registered =
    (RegisterChannelCompletion(&CompleteAndCloseChannels), true);

}  // namespace

Channel* FindChannel(int unit) {
  for (Channel& channel : g_channels) {
    if (channel.unit == unit) return &channel;
  }
  return nullptr;
}

std::span<Channel, kOutputChannelCount> AllChannels() { return g_channels; }

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t chunk = size < SSIZE_MAX ? size : SSIZE_MAX;
    const ssize_t written = write(fd, data, chunk);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever started the program:
      // wait until it takes more instead of calling that a refusal.
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
    } else {
      return written < 0 ? errno : EIO;
    }
  }
  return 0;
}

int Flush(Channel& channel) {
  const std::size_t used = channel.used;
  channel.used = 0;
  return WriteAll(channel.fd, channel.buffer, used);
}

int Sync(int fd) {
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == ENOTSUP || errno == ENOSYS) return 0;
    return errno;
  }
  return 0;
}

}  // namespace floodwave::textio
