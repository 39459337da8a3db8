// The names the reports show for the channels.
#pragma once

#include <string_view>

namespace floodwave::textio {

// The name a report shows for `unit`: "CONIN$", "CONOUT$", the full path of
// a file channel (also the path attempted by a creation that failed), or
// nothing for a number that is no channel.
std::string_view ChannelName(int unit);

// Records the full path that file channel `unit` is created under.
void SetChannelName(int unit, std::string_view path);

}  // namespace floodwave::textio
