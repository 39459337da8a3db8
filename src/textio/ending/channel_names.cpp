/*
 * Keeps the names that reports show for each channel: fixed texts for the two console channels,
 * and a fixed-size copy of the path for each of the two file channels, found by a linear search of
 * a two-entry table.
 */
#include "textio/ending/channel_names.h"

#include <cstring>

#include "core/channel_numbers.h"

namespace floodwave::textio {

namespace {

constexpr std::string_view kConsoleInputName = "CONIN$";
constexpr std::string_view kConsoleOutputName = "CONOUT$";

struct FileName {
  const int unit;
  char text[kMaxChannelName];
  std::size_t length;
};

FileName g_file_names[] = {{kResultsChannel, {}, 0}, {kLogChannel, {}, 0}};

FileName* FindFileName(int unit) {
  for (FileName& name : g_file_names) {
    if (name.unit == unit) return &name;
  }
  return nullptr;
}

}  // namespace

std::string_view ChannelName(int unit) {
  if (unit == kConsoleInput) return kConsoleInputName;
  if (unit == kConsoleOutput) return kConsoleOutputName;
  const FileName* name = FindFileName(unit);
  if (name == nullptr) return {};
  return {name->text, name->length};
}

void SetChannelName(int unit, std::string_view path) {
  FileName* name = FindFileName(unit);
  if (name == nullptr) return;
  // A longer path keeps only its first kMaxChannelName bytes. The text is not NUL-terminated;
  // length marks its end.
  const std::size_t length = path.size() < kMaxChannelName ? path.size() : kMaxChannelName;
  std::memcpy(name->text, path.data(), length);
  name->length = length;
}

}  // namespace floodwave::textio
