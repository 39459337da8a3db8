// The exit statuses of the companion commands, as command-line tools
// usually give them. The program itself ends with the number of its report
// instead.
#pragma once

namespace floodwave {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;  // a file that cannot be read as asked, or an output refused
inline constexpr int kExitBadUsage = 2;  // unknown options, missing arguments
// floodwave-study status: runs are left that a rerun can finish (missing,
// interrupted, or still running), so a script may loop while it sees 3...
inline constexpr int kExitRunsLeft = 3;
// ...and only failed runs are left, which fail again unless something changes.
inline constexpr int kExitOnlyFailed = 4;
// floodwave-study run: another run of the same study is active. GNU
// parallel, whose exit status run passes on, counts failed jobs up to 101
// and ends with 255 when interrupted: this value is none of its own.
inline constexpr int kExitRunActive = 250;

}  // namespace floodwave
