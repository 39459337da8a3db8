// Connecting the file channels to the files OpenNew creates, and completing
// every channel at the end of the process. The rest of the program only
// writes (output_channel.h).
#pragma once

#include <chrono>

#include "textio/channels/channel_table.h"

namespace floodwave::textio {

// Whether `unit` is one of the channels OpenNew connects to a file.
bool IsFileUnit(int unit);
bool IsChannelConnected(int unit);

// Connects file channel `unit` to the new file `fd`, positioned at its start.
void ConnectFileChannel(int unit, int fd);

struct RefusedWrite {
  int unit;
  int error;
};

// Writes out every connected channel's buffer and releases its file,
// adding nothing. A channel whose lock stays taken for longer than
// `lock_wait` (a write the system does not accept) is skipped rather than
// waited for. Returns how many writes were refused, listed in `refused`.
int CompleteChannels(std::chrono::milliseconds lock_wait,
                     RefusedWrite (&refused)[kOutputChannelCount]);

}  // namespace floodwave::textio
