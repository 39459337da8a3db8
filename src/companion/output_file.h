// An output of the companion: a new file that appears under its name only
// when everything in it has been written (nothing is left behind after an
// error), never replacing an existing file unless told to; or standard
// output. Writes are buffered.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace floodwave::companion {

class OutputFile {
 public:
  // A file to be created; nothing is created yet.
  OutputFile(std::string path, bool replace);
  // Standard output (or whatever stands for it), named "-".
  explicit OutputFile(std::ostream& stream);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  bool is_stdout() const { return stream_ != nullptr; }

  // Creates the hidden file beside the target, after checking that the
  // target may be written. False with error() set if not.
  bool Open();
  void Write(std::string_view bytes);
  // Flushes and puts the file under its name. False with error() set when
  // a write failed or the name was taken meanwhile.
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  bool Flush();
  std::string path_;
  std::string temp_;
  bool replace_;
  int fd_ = -1;
  std::ostream* stream_ = nullptr;
  bool failed_ = false;
  std::string buffer_;
  std::string error_;
};

}  // namespace floodwave::companion
