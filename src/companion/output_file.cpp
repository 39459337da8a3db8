#include "companion/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace floodwave::companion {
namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 20;

std::string Reason() { return std::strerror(errno); }

// ---- Hidden files removed when a signal ends the process ----
//
// An interrupt or a termination (a user's Ctrl-C, a scheduler's cancel)
// would otherwise leave the hidden files behind. The handler only reads
// fixed slots and calls unlink, sigaction and raise, which are safe in a
// signal handler; it is installed only where the process left the signal
// to its default action, so that a program's own handling stays its own.

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSlots = 16;
constexpr std::size_t kLongestPath = 4096;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[kLongestPath] = {};
};
Slot slots[kSlots];

void RemoveHiddenFiles(int signal) {
  for (Slot& slot : slots) {
    if (slot.used != 0) ::unlink(slot.path);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);  // delivered once the handler returns: the process ends by it
}

void InstallHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveHiddenFiles;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

// A slot for `path`, or -1 when none is free or the path is too long (the
// file is then removed as before, on every way out but a signal).
int Register(const std::string& path) {
  if (path.size() >= kLongestPath) return -1;
  for (std::size_t k = 0; k < kSlots; ++k) {
    if (slots[k].used != 0) continue;
    std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[k].used = 1;
    return static_cast<int>(k);
  }
  return -1;
}

void Release(int& slot) {
  if (slot >= 0) slots[slot].used = 0;
  slot = -1;
}

// The ending signals held off while a hidden file is made and registered.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

OutputFile::OutputFile(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {
  buffer_.reserve(kBuffer);
}

OutputFile::OutputFile(std::ostream& stream) : path_("-"), replace_(false), stream_(&stream) {
  buffer_.reserve(kBuffer);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (!previous_.empty()) ::unlink(previous_.c_str());
  Release(temp_slot_);
  Release(previous_slot_);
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
  InstallHandler();
  {
    const SignalsHeld held;
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) temp_slot_ = Register(pattern);
  }
  if (fd_ < 0) {
    error_ = Reason();
    return false;
  }
  ::fchmod(
      fd_, 0666 & ~[] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
      }());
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

std::optional<std::string> OutputFile::WrittenSoFar() {
  if (is_stdout() || fd_ < 0 || !Flush()) return std::nullopt;
  return temp_;
}

bool OutputFile::Finish() {
  if (is_stdout()) return true;
  if (fd_ < 0) {
    if (error_.empty()) error_ = "not opened";
    return false;
  }
  Flush();
  if (::close(fd_) != 0 && !failed_) {
    error_ = Reason();
    failed_ = true;
  }
  fd_ = -1;
  return !failed_;
}

bool OutputFile::Place() {
  if (replace_) {
    // A hard link keeps the file being replaced until every output of the
    // set stands, so that it can be put back.
    const std::string previous = temp_ + ".old";
    {
      const SignalsHeld held;
      if (::link(path_.c_str(), previous.c_str()) == 0) {
        previous_ = previous;
        previous_slot_ = Register(previous);
      }
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
      error_ = Reason();
      failed_ = true;
      return false;
    }
    temp_.clear();
    Release(temp_slot_);
    placed_ = true;
    return true;
  }
  // link() refuses a name that exists: a file that appeared meanwhile is
  // not replaced either.
  int placed = ::link(temp_.c_str(), path_.c_str());
  if (placed != 0 && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS)) {
    // A file system without hard links: the name is checked, then taken.
    struct stat st {};
    placed = ::lstat(path_.c_str(), &st) == 0 ? (errno = EEXIST, -1) : ::rename(temp_.c_str(), path_.c_str());
    if (placed == 0) {
      temp_.clear();
      Release(temp_slot_);
    }
  }
  if (placed != 0) {
    error_ = errno == EEXIST ? "exists already (use --force to replace it)" : Reason();
    failed_ = true;
    return false;
  }
  placed_ = true;
  return true;
}

void OutputFile::Withdraw() {
  if (!placed_) return;
  if (!previous_.empty()) {
    ::rename(previous_.c_str(), path_.c_str());
    previous_.clear();
    Release(previous_slot_);
  } else {
    ::unlink(path_.c_str());
  }
  placed_ = false;
}

void OutputFile::Settle() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  Release(temp_slot_);
  if (!previous_.empty()) ::unlink(previous_.c_str());
  previous_.clear();
  Release(previous_slot_);
}

OutputFile* OutputFile::CommitTogether(std::span<OutputFile* const> outputs) {
  OutputFile* failed = nullptr;
  for (OutputFile* f : outputs) {
    if (failed == nullptr && !f->Finish()) failed = f;
  }
  for (OutputFile* f : outputs) {
    if (failed == nullptr && !f->is_stdout() && !f->Place()) failed = f;
  }
  if (failed != nullptr) {
    for (OutputFile* f : outputs) f->Withdraw();
  }
  for (OutputFile* f : outputs) {
    if (f->is_stdout()) continue;
    if (f->fd_ >= 0) {
      ::close(f->fd_);
      f->fd_ = -1;
    }
    f->Settle();
  }
  if (failed != nullptr) return failed;
  for (OutputFile* f : outputs) {
    if (!f->is_stdout()) continue;
    f->Flush();
    if (!f->failed_ && !f->stream_->flush()) {
      f->error_ = "write refused";
      f->failed_ = true;
    }
    if (f->failed_) return f;
  }
  return nullptr;
}

}  // namespace floodwave::companion
