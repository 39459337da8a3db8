/*
 * Gives reports a name for each channel: fixed names for the two console numbers, otherwise the
 * path that SetChannelName copied into the channel's table entry under its lock.
 */
#include "textio/channels/channel_names.h"

#include <cstring>
#include <mutex>

#include "core/channel_numbers.h"
#include "textio/channels/channel_table.h"

namespace floodwave::textio {

namespace {

constexpr std::string_view kConsoleInputName = "CONIN$";
constexpr std::string_view kConsoleOutputName = "CONOUT$";

}  // namespace

std::string_view ChannelName(int unit) {
  if (unit == kConsoleInput) return kConsoleInputName;
  if (unit == kConsoleOutput) return kConsoleOutputName;
  Channel* channel = FindChannel(unit);
  // A number with no table entry gets an empty name.
  if (channel == nullptr) return {};
  return {channel->name, channel->name_length};
}

void SetChannelName(int unit, std::string_view path) {
  Channel* channel = FindChannel(unit);
  // Only entries with a buffer take a path, so the console entry keeps none.
  if (channel == nullptr || channel->buffer == nullptr) return;
  std::lock_guard guard(channel->lock);
  // A longer path is cut to its first kMaxChannelName bytes, not refused.
  const std::size_t length = path.size() < kMaxChannelName ? path.size() : kMaxChannelName;
  std::memcpy(channel->name, path.data(), length);
  channel->name_length = length;
}

}  // namespace floodwave::textio
