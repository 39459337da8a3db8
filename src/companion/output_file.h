// An output of a companion: a new file that appears under its name only
// when everything in it has been written (nothing is left behind after an
// error), never replacing an existing file unless told to; or standard
// output. Writes are buffered. Several outputs of one command are committed
// together: they all appear, or none does. An interrupt, a termination or a
// hangup that ends the process removes the hidden files too, unless the
// process handles those signals itself.
#pragma once

#include <optional>
#include <ostream>
#include <span>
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
  // The hidden file holding everything written so far, for an output that
  // is read back before it is committed; nothing after a failed write.
  std::optional<std::string> WrittenSoFar();
  // Flushes and puts the file under its name. False with error() set when
  // a write failed or the name was taken meanwhile.
  bool Commit() {
    OutputFile* self = this;
    return CommitTogether({&self, 1}) == nullptr;
  }
  const std::string& error() const { return error_; }

  // Commits every output, files first: when a file cannot be written
  // whole or placed under its name, every file of the set is withdrawn (a
  // file it replaced is put back) and that output is returned; nullptr when
  // all were written. Standard output, which cannot be taken back, is
  // flushed only once every file stands.
  static OutputFile* CommitTogether(std::span<OutputFile* const> outputs);

 private:
  bool Flush();
  bool Finish();    // the temporary file written whole and closed
  bool Place();     // the temporary file under the target's name
  void Withdraw();  // the placed file taken away, a replaced one put back
  void Settle();    // what is left of the temporary file and the old one removed
  std::string path_;
  std::string temp_;
  std::string previous_;  // a hard link to the file replaced, until the set stands
  int temp_slot_ = -1;    // the hidden files' places among those a signal removes
  int previous_slot_ = -1;
  bool placed_ = false;
  bool replace_;
  int fd_ = -1;
  std::ostream* stream_ = nullptr;
  bool failed_ = false;
  std::string buffer_;
  std::string error_;
};

}  // namespace floodwave::companion
