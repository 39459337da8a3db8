// The names the reports show for the channels. They are kept here, beside
// the reports, rather than in the channel table: the end names a channel
// without reaching up into the channels.
#pragma once

#include <cstddef>
#include <string_view>

namespace floodwave::textio {

// Room for a working directory of PATH_MAX, a slash and a 256-character name.
inline constexpr std::size_t kMaxChannelName = 4096 + 1 + 256;

// The name a report shows for `unit`: "CONIN$", "CONOUT$", the full path of
// a file channel (also the path attempted by a creation that failed), or
// nothing for a number that is no channel.
std::string_view ChannelName(int unit);

// Records the full path that file channel `unit` is created under, cut to
// kMaxChannelName bytes. Called only while the channel is not connected:
// another thread reads the name of a connected channel alone, after the
// channel's lock has passed it the connection.
void SetChannelName(int unit, std::string_view path);

}  // namespace floodwave::textio
