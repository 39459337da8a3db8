// Input lines from a file descriptor, without interpreting them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace floodwave::text {

// Splits what a file descriptor delivers into lines: the bytes up to a line
// feed, without the line feed and without a carriage return right before
// it. A last line without a line feed is a line too, and the end of the
// input stands for its line feed: a carriage return right before it goes as
// well (no stray CR in a file name typed on such a line). Lines may be of any
// length: the buffer doubles until the line fits (when memory runs out
// first, the read fails with ENOMEM). Reads with read(2),
// retrying when interrupted, and never asks for more than the buffer's free
// room, so nothing read is ever lost between lines.
class LineReader {
 public:
  enum class Status { kLine, kEnd, kFailed };
  struct Result {
    Status status;
    std::string_view line;  // kLine: valid until the next call
    int error;              // kFailed: the errno of the read
  };

  explicit LineReader(int fd, std::size_t initial_size = 4096);
  Result Next();

 private:
  int fd_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;    // first byte not yet handed out
  std::size_t scanned_ = 0;  // bytes from start_ known to hold no line feed
  std::size_t end_ = 0;      // end of the bytes read
};

}  // namespace floodwave::text
