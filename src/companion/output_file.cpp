#include "companion/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace floodwave::companion {
namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 20;

std::string Reason() { return std::strerror(errno); }

}  // namespace

OutputFile::OutputFile(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {
  buffer_.reserve(kBuffer);
}

OutputFile::OutputFile(std::ostream& stream) : path_("-"), replace_(false), stream_(&stream) {
  buffer_.reserve(kBuffer);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

bool OutputFile::Open() {
  if (is_stdout()) return true;
  struct stat st {};
  if (!replace_ && ::lstat(path_.c_str(), &st) == 0) {
    error_ = "exists already (use --force to replace it)";
    return false;
  }
  // The hidden file beside the target, so that the final rename stays on
  // one file system.
  const std::size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) {
    error_ = Reason();
    return false;
  }
  ::fchmod(fd_, 0666 & ~[] { const mode_t m = ::umask(0); ::umask(m); return m; }());
  temp_ = pattern;
  return true;
}

bool OutputFile::Flush() {
  if (stream_ != nullptr) {
    if (!failed_ && !stream_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()))) {
      error_ = "write refused";
      failed_ = true;
    }
    buffer_.clear();
    return !failed_;
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (!failed_) error_ = Reason();
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return !failed_;
}

void OutputFile::Write(std::string_view bytes) {
  if (failed_ || (fd_ < 0 && stream_ == nullptr)) return;
  if (buffer_.size() + bytes.size() > kBuffer) {
    Flush();
    if (bytes.size() > kBuffer) {
      buffer_.assign(bytes);
      Flush();
      return;
    }
  }
  buffer_.append(bytes);
}

bool OutputFile::Commit() {
  if (is_stdout()) {
    Flush();
    if (!failed_ && !stream_->flush()) {
      error_ = "write refused";
      failed_ = true;
    }
    return !failed_;
  }
  if (fd_ < 0) return false;
  Flush();
  if (::close(fd_) != 0 && !failed_) {
    error_ = Reason();
    failed_ = true;
  }
  fd_ = -1;
  if (!failed_) {
    // link() refuses a name that exists: a file that appeared meanwhile is
    // not replaced either.
    int placed = replace_ ? ::rename(temp_.c_str(), path_.c_str()) : ::link(temp_.c_str(), path_.c_str());
    if (placed != 0 && !replace_ && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS)) {
      // A file system without hard links: the name is checked, then taken.
      struct stat st {};
      placed = ::lstat(path_.c_str(), &st) == 0 ? (errno = EEXIST, -1) : ::rename(temp_.c_str(), path_.c_str());
      if (placed == 0) temp_.clear();
    }
    if (placed != 0) {
      error_ = errno == EEXIST ? "exists already (use --force to replace it)" : Reason();
      failed_ = true;
    }
  }
  if ((failed_ || !replace_) && !temp_.empty()) ::unlink(temp_.c_str());
  return !failed_;
}

}  // namespace floodwave::companion
