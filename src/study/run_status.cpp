/*
 * Writes and reads the status file a job leaves: StatusText makes a header line and one CSV row,
 * ParseStatus takes back only text of that exact shape, and WriteStatusFile writes the text under
 * the part name before renaming it to the status name. OutcomeOf turns a parsed status into how a
 * run counts: the program's ending when it exited 0 with one, interrupted for a signal or a cut
 * results file, else failed. The sixth column, results_check, is written only when that field is
 * set, and the header tells the reader which form to expect.
 */
#include "study/run_status.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"

namespace floodwave::study {
namespace {

constexpr std::string_view kHeader = "exit_status,signal,ending,last_time_s,summary";
constexpr std::string_view kCheckColumn = ",results_check";

// Without a format, to_chars gives the shortest text that reads back as the same double, e.g.
// 3600.0 as "3600"; 32 bytes hold any double.
std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The whole text must be consumed, so "12x" or an empty cell fails.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

// An exit 0, signal 0, normal run ending at 3600 s with its summary written gives "0,0," then the
// ending's name, then ",3600,written"; a missing time leaves an empty cell.
std::string StatusText(const RunStatus& status) {
  std::string text(kHeader);
  if (status.results_check) text += kCheckColumn;
  text += "\n" + std::to_string(status.exit_status) + "," + std::to_string(status.signal) + ",";
  text += status.end ? std::string(companion::EndingName(*status.end)) : std::string("none");
  text += ",";
  if (status.last_time_s) text += Number(*status.last_time_s);
  text += "," + companion::CsvCell(status.summary);
  if (status.results_check) text += "," + companion::CsvCell(*status.results_check);
  return text + "\n";
}

std::optional<RunStatus> ParseStatus(std::string_view text) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  const std::string_view header = text.substr(0, newline);
  // The size check with both ends makes this an exact match of the header followed by the check
  // column.
  const bool checked = header.size() == kHeader.size() + kCheckColumn.size() && header.starts_with(kHeader) &&
                       header.ends_with(kCheckColumn);
  if (header != kHeader && !checked) return std::nullopt;
  std::string_view line = text.substr(newline + 1);
  // A row without its final newline was cut while being written and is refused.
  if (!line.ends_with('\n')) return std::nullopt;  // a status is written whole or not at all
  line.remove_suffix(1);
  const companion::CsvFields split = companion::SplitCsvLine(line);
  // Six fields with the check column, five without; any other count refuses the file.
  if (split.bad_column > 0 || split.fields.size() != (checked ? 6u : 5u)) return std::nullopt;
  RunStatus status;
  if (!ParseNumber(split.fields[0], status.exit_status) || !ParseNumber(split.fields[1], status.signal)) {
    return std::nullopt;
  }
  // "none" stands for no results file, as StatusText writes it.
  if (split.fields[2] != "none") {
    status.end = companion::EndingNamed(split.fields[2]);
    if (!status.end) return std::nullopt;
  }
  if (!split.fields[3].empty()) {
    double time = 0;
    if (!ParseNumber(split.fields[3], time)) return std::nullopt;
    status.last_time_s = time;
  }
  status.summary = split.fields[4];
  if (checked) status.results_check = split.fields[5];
  return status;
}

// Only the four result outcomes map to an ending; the cut ending has no outcome of its own.
std::optional<companion::Ending> EndingOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kNormal: return companion::Ending::kNormal;
    case Outcome::kDepth: return companion::Ending::kDepth;
    case Outcome::kCourant: return companion::Ending::kCourant;
    case Outcome::kTimeStepTooSmall: return companion::Ending::kTimeStepTooSmall;
    default: return std::nullopt;
  }
}

std::string_view NameOf(Outcome outcome) {
  if (const std::optional<companion::Ending> ending = EndingOf(outcome))
    return companion::EndingName(*ending);
  switch (outcome) {
    case Outcome::kRefused: return "refused";
    case Outcome::kMissing: return "missing";
    case Outcome::kRunning: return "running";
    case Outcome::kInterrupted: return "interrupted";
    case Outcome::kUnsummarized: return "unsummarized";
    default: return "failed";
  }
}

bool IsResult(Outcome outcome) { return EndingOf(outcome).has_value(); }

Outcome OutcomeOf(const RunStatus& status) {
  // A program that ended by itself with a result gave it, whatever signal
  // the job took afterwards (during the summary, say).
  if (status.exit_status == 0 && status.end) {
    switch (*status.end) {
      case companion::Ending::kNormal: return Outcome::kNormal;
      case companion::Ending::kDepth: return Outcome::kDepth;
      case companion::Ending::kCourant: return Outcome::kCourant;
      case companion::Ending::kTimeStepTooSmall: return Outcome::kTimeStepTooSmall;
      case companion::Ending::kCut: break;
    }
  }
  // E.g. exit status -1 with signal 15 is interrupted, while exit 0 with a normal ending and
  // signal 15 stayed normal above.
  if (status.signal != 0) return Outcome::kInterrupted;
  // An interrupted program ends with its report, exit status 0, 1 or 2,
  // and a results file cut short.
  if (status.end == companion::Ending::kCut && status.exit_status >= 0 && status.exit_status <= 2) {
    return Outcome::kInterrupted;
  }
  return Outcome::kFailed;
}

bool SummaryDone(const RunStatus& status) { return status.summary == "written" || status.summary == "none"; }

bool SummaryFailed(const RunStatus& status) { return status.summary.starts_with("exit status "); }

std::optional<std::string> WriteStatusFile(const std::filesystem::path& dir, const RunStatus& status) {
  const std::filesystem::path temporary = dir / kStatusPartName;
  const std::string text = StatusText(status);
  // O_TRUNC overwrites a part file left by an earlier failed write.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // EINTR retries the write; a write of zero bytes is reported as ENOSPC.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The temporary file stays: what tells a run whose status could not
      // be written from one stopped before it wrote it.
      const std::string reason = std::strerror(n < 0 ? errno : ENOSPC);
      close(fd);
      return reason;
    }
    done += static_cast<std::size_t>(n);
  }
  // Close can report a write error the kernel deferred; the part file then stays as well.
  if (close(fd) != 0) return std::strerror(errno);
  // Rename replaces the status file in one step, so a reader sees the old file or the whole new
  // one; when it fails the part file is removed.
  if (rename(temporary.c_str(), (dir / kStatusName).c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    unlink(temporary.c_str());
    return reason;
  }
  return std::nullopt;
}

// A missing file gives nothing, and so does text that ParseStatus refuses.
std::optional<RunStatus> ReadStatusFile(const std::filesystem::path& dir) {
  std::ifstream in(dir / kStatusName, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseStatus(text);
}

}  // namespace floodwave::study
