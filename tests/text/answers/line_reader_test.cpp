// Splitting what standard input delivers into lines, over pipes, files and
// a directory, with the line buffer made small so that it must grow and
// shift many times.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/answers/line_reader.h"

namespace floodwave::text {
namespace {

using Status = LineReader::Status;

// A pipe whose write end is fed by a thread in chunks of random sizes.
class FedPipe {
 public:
  // The writer thread owns the write end and closes it once every byte is written or a write
  // fails. The reader therefore sees the end of input only after the last byte. A fixed seed gives
  // the same chunk sizes on every run, and those chunks cut lines at arbitrary points between
  // reads.
  explicit FedPipe(std::string bytes, unsigned seed = 1) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_fd_ = fds[0];
    writer_ = std::thread([bytes = std::move(bytes), fd = fds[1], seed] {
      std::mt19937 random(seed);
      std::size_t at = 0;
      while (at < bytes.size()) {
        // Each chunk is 1 to 5000 bytes, capped by what remains. For example, a draw of 4999 gives
        // 5000, and with 300 bytes left the chunk is 300.
        const std::size_t chunk = std::min<std::size_t>(1 + random() % 5000, bytes.size() - at);
        const ssize_t put = write(fd, bytes.data() + at, chunk);
        if (put <= 0) break;
        at += static_cast<std::size_t>(put);
      }
      close(fd);
    });
  }
  // Joining first waits for the writer, which finishes only after all bytes have entered the pipe.
  // The pipe must therefore be drained far enough before destruction, or this join blocks.
  ~FedPipe() {
    writer_.join();
    close(read_fd_);
  }
  int fd() const { return read_fd_; }

 private:
  int read_fd_ = -1;
  std::thread writer_;
};

// Collects each kLine result in order. The first other status must be kEnd, and one more Next()
// after it must again give kEnd.
std::vector<std::string> AllLines(int fd, std::size_t initial_size) {
  LineReader reader(fd, initial_size);
  std::vector<std::string> lines;
  for (;;) {
    const LineReader::Result r = reader.Next();
    if (r.status != Status::kLine) {
      EXPECT_EQ(r.status, Status::kEnd);
      EXPECT_EQ(reader.Next().status, Status::kEnd);  // and it stays ended
      return lines;
    }
    lines.emplace_back(r.line);
  }
}

// Each case runs with a 2-byte buffer, which must grow on almost every line, and a 4096-byte one
// that holds it whole. Only a carriage return directly before a line feed or at the very end is
// dropped. An empty input gives no lines, a last line without line feed still counts, and an
// embedded NUL stays in the line.
TEST(ConsoleInput, LineEndsAndCarriageReturns) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"2.5\n", {"2.5"}},
      {"2.5\r\n7\r\n", {"2.5", "7"}},
      {"last", {"last"}},
      {"a\nlast\r", {"a", "last"}},
      {"\n\r\n\n", {"", "", ""}},
      {"a\rb\r\r\n", {"a\rb\r"}},  // only the one right before the end goes
      {"\r", {""}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  for (const Case& c : cases) {
    for (std::size_t size : {std::size_t{2}, std::size_t{4096}}) {
      SCOPED_TRACE(c.bytes + " size " + std::to_string(size));
      FedPipe pipe(c.bytes);
      EXPECT_EQ(AllLines(pipe.fd(), size), c.lines);
    }
  }
}

TEST(ConsoleInput, LongAndManyLinesThroughASmallGrowingBuffer) {
  std::mt19937 random(3);
  std::vector<std::string> expected;
  std::string bytes;
  for (int n = 0; n < 3000; ++n) {
    std::size_t length = random() % 40;
    if (n % 500 == 7) length = 100000 + random() % 100000;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + random() % 26);
    bytes += line + (n % 3 == 0 ? "\r\n" : "\n");
    expected.push_back(line);
  }
  std::string megabyte(1 << 20, 'x');
  megabyte[12345] = ',';
  // The 1 MiB tail must come back whole as one more line.
  bytes += megabyte;  // the last line, with no line feed
  expected.push_back(megabyte);
  FedPipe pipe(bytes, 9);
  EXPECT_EQ(AllLines(pipe.fd(), 16), expected);
}

// The file is unlinked at once, so nothing is left behind, yet the open descriptor still reads it.
TEST(ConsoleInput, AFileIsReadToItsEnd) {
  char name[] = "/tmp/console_input_test_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  const std::string bytes = "1 50 101\r\n\nNo\n";
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // The write left the offset at the end, so reading would otherwise start past every byte.
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(AllLines(fd, 4096), (std::vector<std::string>{"1 50 101", "", "No"}));
  close(fd);
}

// Opening the root directory succeeds, but read(2) on it fails. The reader must pass that errno
// out in error rather than report an end.
TEST(ConsoleInput, ADirectoryFailsWithItsSystemCode) {
  const int fd = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd);
  const LineReader::Result r = reader.Next();
  EXPECT_EQ(r.status, Status::kFailed);
  EXPECT_EQ(r.error, EISDIR);
  close(fd);
}

// The handler does nothing; its only effect is to interrupt the blocked read.
void Ignore(int) {}

// The poker thread signals this thread five times, 20 ms apart, while it is blocked in Next(), and
// then writes one line. Next() must retry after each EINTR and return that line, not kFailed.
TEST(ConsoleInput, AnInterruptedReadIsRetried) {
  struct sigaction action {};
  action.sa_handler = Ignore;  // no SA_RESTART: read(2) fails with EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Captured on this thread because pthread_kill must target the thread blocked in Next(), not the
  // poker.
  const pthread_t reader_thread = pthread_self();
  std::thread poker([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pthread_kill(reader_thread, SIGUSR1);
    }
    EXPECT_EQ(write(fds[1], "42\n", 3), 3);
    close(fds[1]);
  });
  LineReader reader(fds[0]);
  const LineReader::Result r = reader.Next();
  poker.join();
  EXPECT_EQ(r.status, Status::kLine);
  EXPECT_EQ(r.line, "42");
  close(fds[0]);
  // Restores the earlier SIGUSR1 action so later tests see the process as before.
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace floodwave::text
