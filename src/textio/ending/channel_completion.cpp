#include "textio/ending/channel_completion.h"

#include <atomic>

namespace floodwave::textio {

namespace {

// Constant-initialised, so registered before any initialiser can run.
constinit std::atomic<ChannelCompletion> g_completion{nullptr};

}  // namespace

void RegisterChannelCompletion(ChannelCompletion complete) {
  g_completion.store(complete, std::memory_order_release);
}

bool CompleteChannels() {
  const ChannelCompletion complete = g_completion.load(std::memory_order_acquire);
  return complete == nullptr || complete();
}

}  // namespace floodwave::textio
