#include "textio/channels/output_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "text/messages/message_catalogue.h"
#include "textio/channels/channel_table.h"
#include "textio/ending/end_ownership.h"
#include "textio/ending/program_end.h"
#include "textio/terminal/status_line.h"

namespace floodwave::textio {

namespace {

// Room on the stack for a composed write that goes to the console.
constexpr std::size_t kAsideBytes = 1024;

// Appends one whole write; the caller holds the channel's lock.
int Append(Channel& channel, std::string_view bytes) {
  if (channel.buffer == nullptr) return WriteAll(channel.fd, bytes.data(), bytes.size());
  if (bytes.size() > channel.capacity - channel.used) {
    if (const int error = Flush(channel); error != 0) return error;
    if (bytes.size() > channel.capacity) return WriteAll(channel.fd, bytes.data(), bytes.size());
  }
  std::memcpy(channel.buffer + channel.used, bytes.data(), bytes.size());
  channel.used += bytes.size();
  return 0;
}

// Runs `write` on the channel of `unit` under its lock, once the channel is
// known to be connected; `write` returns 0 or the system's error code. A
// refused write ends the program.
template <class Write>
void WriteLocked(int unit, const Write& write) {
  Channel* channel = FindChannel(unit);
  if (channel == nullptr) FatalReport(text::kWriteError, unit, EBADF);
  int error = 0;
  {
    std::unique_lock guard(channel->lock);
    if (InterruptEndUnderWay()) {
      // The interrupt thread is completing the channels: this write does
      // not happen at all.
      guard.unlock();
      WaitForEnd();
    }
    if (channel->state == ChannelState::kUnconnected && unit == kConsoleOutput) {
      channel->fd = STDOUT_FILENO;
      channel->state = ChannelState::kConnected;
    }
    // The console's text starts where a status line on the terminal stood.
    if (unit == kConsoleOutput) EraseStatusLine();
    if (channel->state != ChannelState::kConnected) {
      error = EBADF;
    } else {
      error = write(*channel);
      if (error == 0 && channel->write_out_each) error = Flush(*channel);
      if (error != 0) {
        // What the system did not take is lost; the report says so, and the
        // closing must not try the same write again.
        channel->state = ChannelState::kRefused;
        channel->used = 0;
      }
    }
  }
  if (error != 0) FatalReport(text::kWriteError, unit, error);
}

}  // namespace

void WriteToChannel(int unit, std::string_view bytes) {
  WriteLocked(unit, [bytes](Channel& channel) { return Append(channel, bytes); });
}

void ComposeToChannel(int unit, std::size_t most, ComposeWrite compose, const void* context) {
  WriteLocked(unit, [=](Channel& channel) {
    if (channel.buffer != nullptr && most <= channel.capacity) {
      if (most > channel.capacity - channel.used) {
        if (const int error = Flush(channel); error != 0) return error;
      }
      channel.used += compose(channel.buffer + channel.used, context);
      return 0;
    }
    // The console (the dialogue's prompts), or a write that no buffer
    // holds: composed aside, on the stack when it is small.
    if (most <= kAsideBytes) {
      char aside[kAsideBytes];
      return Append(channel, std::string_view(aside, compose(aside, context)));
    }
    std::string aside(most, '\0');
    aside.resize(compose(aside.data(), context));
    return Append(channel, aside);
  });
}

void WriteOutChannel(int unit) {
  WriteLocked(unit, [](Channel& channel) { return Flush(channel); });
}

void SyncChannel(int unit) {
  WriteLocked(unit, [](Channel& channel) {
    if (const int error = Flush(channel); error != 0) return error;
    return Sync(channel.fd);
  });
}

}  // namespace floodwave::textio
