// The table of the output channels: the console output and the two files,
// each with its lock, its state and its buffer (the names the reports show
// are kept by textio/ending/channel_names.h). Only the channel layer itself
// reads it; the rest of the program writes through output_channel.h.
//
// Locking: every channel has a lock that is held for the whole of one
// write, buffer flushes included, so that another thread completing the
// channel sees either all of a write or none of it. The console input
// channel has no entry and no lock: a read waiting on it holds nothing.
#pragma once

#include <cstddef>
#include <mutex>
#include <span>

namespace floodwave::textio {

inline constexpr std::size_t kFileBufferSize = 64 * 1024;
// The console output channel and the two files.
inline constexpr int kOutputChannelCount = 3;

enum class ChannelState { kUnconnected, kConnected, kRefused, kClosed };

struct Channel {
  Channel(int unit_number, char* storage, std::size_t size, bool written_out)
      : unit(unit_number), buffer(storage), capacity(size), write_out_each(written_out) {}

  const int unit;
  // Null for the console, which is written through.
  char* const buffer;
  const std::size_t capacity;
  // The buffer is handed to the system at the end of every write.
  const bool write_out_each;
  std::timed_mutex lock;
  ChannelState state = ChannelState::kUnconnected;
  int fd = -1;
  std::size_t used = 0;
};

// The entry of `unit`, or null for a number that is no output channel.
Channel* FindChannel(int unit);

// Every output channel, the console first.
std::span<Channel, kOutputChannelCount> AllChannels();

// Hands `size` bytes to the system, however many calls it takes. Returns 0
// or the system's error code; a call that accepts nothing is a refusal.
int WriteAll(int fd, const char* data, std::size_t size);

// Writes out the channel's buffer and empties it, whatever the outcome;
// the caller holds the channel's lock. Returns 0 or the system's error code.
int Flush(Channel& channel);

// Asks the system to store the file of `fd` on its medium. Returns 0 or the
// system's error code; a file system that offers no such request (it
// answers that it cannot) has been handed everything already.
int Sync(int fd);

}  // namespace floodwave::textio
