// The channel numbers: the console's two (fixed by the text layer's
// conventions, and shown in the reports as "unit -4" and "unit -1") and the
// two files the program creates. The only place they are written down.
#pragma once

#include <cstdint>
#include <string_view>

namespace floodwave {

inline constexpr int kConsoleInput = -4;
inline constexpr int kConsoleOutput = -1;
// The results file, named by the user at the end of the dialogue.
inline constexpr std::int32_t kResultsChannel = 5;
// DIALOG.DAT, the copy of the dialogue.
inline constexpr std::int32_t kLogChannel = 7;
// Its name, in the working directory: the dialogue creates it first, so no
// results file can take that name.
inline constexpr std::string_view kLogFileName = "DIALOG.DAT";

}  // namespace floodwave
