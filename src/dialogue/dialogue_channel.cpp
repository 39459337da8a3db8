/*
 * Opens and syncs DIALOG.DAT on the log channel, each under an ActiveCall that names it, and
 * writes the two blank opening records.
 */
#include "dialogue/dialogue_channel.h"

#include "textio/channels/open_new.h"

namespace floodwave {

void OpenLog() {
  const textio::ActiveCall call("OpenLog");
  textio::OpenNew(kLogChannel, kLogFileName, textio::OnError::kReport);
}

void SyncLog() {
  const textio::ActiveCall call("SyncLog");
  textio::SyncChannel(kLogChannel);
}

void WriteOpening() {
  for (int i = 0; i < 2; ++i) {
    textio::WriteFree(kConsoleOutput);
    textio::WriteFree(kLogChannel);
  }
}

}  // namespace floodwave
