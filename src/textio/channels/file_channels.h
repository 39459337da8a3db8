// Connecting the file channels to the files OpenNew creates, and completing
// every channel at the end of the process. The rest of the program only
// writes (output_channel.h).
#pragma once

namespace floodwave::textio {

// Whether `unit` is one of the channels OpenNew connects to a file.
bool IsFileUnit(int unit);
bool IsChannelConnected(int unit);

// Connects file channel `unit` to the new file `fd`, positioned at its start.
void ConnectFileChannel(int unit, int fd);

// Writes out every connected channel's buffer and releases its file,
// adding nothing; the console is left open. A channel whose lock stays
// taken for long (a write the system does not accept) is skipped rather
// than waited for. Writes the report of each write the system refused and
// returns whether everything was stored. The end calls it through the hook
// of textio/ending/channel_completion.h.
bool CompleteAndCloseChannels();

}  // namespace floodwave::textio
