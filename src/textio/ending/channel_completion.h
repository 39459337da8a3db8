// The end's one call into the channels, which sit above it (a refused
// write ends the process through program_end.h): "complete and close every
// channel". The channel table registers it when the program starts
// (channel_table.cpp); a program without channels has nothing to complete.
#pragma once

namespace floodwave::textio {

// Writes out every connected channel's buffer and releases its file,
// writing the report of each write the system refused; returns whether
// everything was stored.
using ChannelCompletion = bool (*)();

void RegisterChannelCompletion(ChannelCompletion complete);

// Runs the registered completion; true when none is registered.
bool CompleteChannels();

}  // namespace floodwave::textio
