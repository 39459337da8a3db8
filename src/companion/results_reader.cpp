#include "companion/results_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "report_tables/row_layout.h"

namespace floodwave::companion {
namespace {

// Bytes read at a time.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// No line of a results file comes near this; a longer one is not a line of
// such a file, and is refused before it can take up memory.
constexpr std::size_t kLongestLine = 4096;

bool IsBlankRange(std::string_view line, int from, int to) {
  for (int c = from; c <= to; ++c) {
    if (line[static_cast<std::size_t>(c - 1)] != ' ') return false;
  }
  return true;
}

// Fills `row` from a 124-character line, or names the columns that do not
// hold what the row layout puts there.
std::optional<std::string> ParseRow(std::string_view line, Row& row) {
  int column = 1;
  for (std::size_t k = 0; k < kStationRowColumns.size(); ++k) {
    const text::FieldColumns& f = kStationRowColumns[k];
    if (!IsBlankRange(line, column, f.from - 1)) {
      return "columns " + std::to_string(column) + "-" + std::to_string(f.from - 1) + " are not blank";
    }
    const std::string_view text =
        line.substr(static_cast<std::size_t>(f.from - 1), static_cast<std::size_t>(f.to - f.from + 1));
    const std::optional<FieldValue> v = ParseField(text, f.decimals);
    if (!v) {
      return "columns " + std::to_string(f.from) + "-" + std::to_string(f.to) + " do not hold a number: \"" +
             std::string(text) + "\"";
    }
    if (k == 0) {
      row.time = *v;
    } else {
      row.values[k - 1] = *v;
    }
    column = f.to + 1;
  }
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(const RowHandlers& handlers) : handlers_(handlers) {}

  // One line without its terminator; `complete` is false for a last line
  // that the file ends in the middle of. Returns false once an error is set.
  bool Line(std::string_view line, bool complete);
  ReadResult Finish();
  void Fail(std::int64_t line, std::string text) {
    result_.ok = false;
    failed_ = true;
    result_.error = {line, std::move(text)};
  }
  void FailNextLine(std::string text) { Fail(++number_, std::move(text)); }
  bool failed() const { return failed_; }

 private:
  enum class State { kHeader, kRows, kEnd, kDone };
  bool HeaderLine(std::string_view line, bool complete);
  bool RowOrEnd(std::string_view line, bool complete);
  bool EndLine(std::string_view line, bool complete);
  void NoteUnknownFields();

  const RowHandlers& handlers_;
  ReadResult result_;
  HeaderReader header_reader_;
  State state_ = State::kHeader;
  std::int64_t number_ = 0;
  bool failed_ = false;
  Ending candidate_ = Ending::kCut;
  std::size_t end_record_ = 0;  // records of the end block matched so far
};

bool Parser::Line(std::string_view line, bool complete) {
  if (failed_) return false;
  ++number_;
  switch (state_) {
    case State::kHeader: return HeaderLine(line, complete);
    case State::kRows: return RowOrEnd(line, complete);
    case State::kEnd: return EndLine(line, complete);
    case State::kDone: break;
  }
  Fail(number_, "text after the end message: \"" + std::string(line.substr(0, 40)) + "\"");
  return false;
}

bool Parser::HeaderLine(std::string_view line, bool complete) {
  if (std::optional<std::string> problem = header_reader_.Take(static_cast<int>(number_), line)) {
    Fail(number_, std::move(*problem));
    return false;
  }
  if (!complete) {
    Fail(number_, "the file ends inside the header page");
    return false;
  }
  if (number_ < kHeaderLineCount) return true;
  HeaderReader::Finished done = header_reader_.Finish();
  if (!done.header) {
    Fail(done.line, std::move(done.message));
    return false;
  }
  result_.header = std::move(done.header);
  NoteUnknownFields();
  if (handlers_.on_header) handlers_.on_header(*result_.header);
  state_ = State::kRows;
  return true;
}

void Parser::NoteUnknownFields() {
  for (std::size_t k = 0; k < header_fields::kFields.size(); ++k) {
    const auto& entry = header_fields::kFields[k];
    const FieldValue& v = (*result_.header)[static_cast<Field>(k)];
    if (v.known()) {
      for (int station = 1; station <= 3; ++station) {
        if (&result_.header->Distance(station) == &v && result_.header->DistanceComputed(station)) {
          result_.notes.push_back(
              {entry.place.line, "the header page shows asterisks for " + std::string(entry.name) +
                                     "; the distance is taken as (node - 1) * DX = " + std::string(v.text) +
                                     " m"});
        }
      }
      continue;
    }
    result_.notes.push_back({entry.place.line, "the header page does not give " + std::string(entry.name) +
                                                   " (shown as \"" + std::string(v.text) + "\")"});
  }
}

bool Parser::RowOrEnd(std::string_view line, bool complete) {
  if (line.size() == static_cast<std::size_t>(kStationRowLength) && complete) {
    Row row;
    row.line = number_;
    if (std::optional<std::string> problem = ParseRow(line, row)) {
      Fail(number_, "row out of its columns: " + *problem);
      return false;
    }
    ++result_.rows;
    if (row.time.known()) {
      result_.last_time = row.time;
      result_.last_time_text.assign(row.time.text);
      result_.last_time->text = {};  // its text lives in last_time_text
    } else {
      result_.last_time.reset();
      result_.last_time_text.clear();
    }
    if (handlers_.on_row) handlers_.on_row(row);
    return true;
  }
  if (!complete) {
    // A run that was interrupted, or a disk that filled up, leaves the
    // last row unfinished: the rows before it stand.
    result_.warnings.push_back(
        {number_, "the file ends in the middle of a line; the incomplete line is left out"});
    return true;
  }
  for (Ending e : {Ending::kNormal, Ending::kDepth, Ending::kCourant, Ending::kTimeStepTooSmall}) {
    if (EndRecords(e).front() == line) {
      candidate_ = e;
      end_record_ = 1;
      state_ = State::kEnd;
      return true;
    }
  }
  if (line.size() != static_cast<std::size_t>(kStationRowLength)) {
    Fail(number_, "row out of its columns: a row holds 124 characters, this line " +
                      std::to_string(line.size()) + " and is no end message either");
  } else {
    Fail(number_, "row out of its columns");
  }
  return false;
}

bool Parser::EndLine(std::string_view line, bool complete) {
  const std::span<const std::string_view> records = EndRecords(candidate_);
  if (!complete && end_record_ < records.size() && records[end_record_].starts_with(line)) {
    return true;  // a record cut short: Finish tells
  }
  // The normal end begins with two empty records, which the stop blocks
  // never do: while they are all that has been read, the ending is open.
  if (end_record_ >= records.size() || records[end_record_] != line) {
    Fail(number_,
         "does not match the message that ends a results file: \"" + std::string(line.substr(0, 60)) + "\"");
    return false;
  }
  ++end_record_;
  if (end_record_ == records.size()) {
    state_ = State::kDone;
    result_.ending = candidate_;
  } else if (!complete) {
    result_.warnings.push_back({number_, "the file ends in the middle of its end message"});
  }
  return true;
}

ReadResult Parser::Finish() {
  if (failed_) return std::move(result_);
  if (state_ == State::kHeader) {
    if (number_ == 0) {
      Fail(1, "not a floodwave results file (it is empty)");
    } else {
      Fail(number_, "the file ends inside the header page");
    }
    return std::move(result_);
  }
  result_.ok = true;
  if (state_ == State::kEnd) {
    const std::span<const std::string_view> records = EndRecords(candidate_);
    // A stop block is known by its first record; the normal end only by its
    // text, after the two empty records.
    if (candidate_ != Ending::kNormal || end_record_ >= records.size()) {
      result_.ending = candidate_;
      result_.warnings.push_back({number_, "the end message is cut short"});
    } else {
      result_.ending = Ending::kCut;
    }
  }
  if (result_.ending == Ending::kCut) {
    result_.warnings.push_back(
        {0, "no end message: the run was cut short after " + std::to_string(result_.rows) + " rows"});
  }
  return std::move(result_);
}

// Splits bytes into lines (LF, with the CR before it dropped) and hands
// them on; a partial last line is kept in `carry` until more bytes come.
class LineSplitter {
 public:
  explicit LineSplitter(Parser& parser) : parser_(parser) {}

  bool Feed(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t lf = bytes.find('\n');
      if (lf == std::string_view::npos) {
        if (carry_.size() + bytes.size() > kLongestLine) return TooLong();
        carry_.append(bytes);
        return true;
      }
      std::string_view line = bytes.substr(0, lf);
      bytes.remove_prefix(lf + 1);
      if (!carry_.empty()) {
        if (carry_.size() + line.size() > kLongestLine) return TooLong();
        carry_.append(line);
        line = carry_;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > kLongestLine) return TooLong();
      const bool ok = parser_.Line(line, true);
      carry_.clear();
      if (!ok) return false;
    }
    return true;
  }

  void End() {
    if (carry_.empty() || parser_.failed()) return;
    std::string_view line = carry_;
    if (line.back() == '\r') line.remove_suffix(1);
    parser_.Line(line, false);
  }

 private:
  bool TooLong() {
    parser_.FailNextLine("a line longer than any line of a results file");
    return false;
  }
  Parser& parser_;
  std::string carry_;
};

}  // namespace

ReadResult ReadResultsText(std::string_view bytes, const RowHandlers& handlers) {
  Parser parser(handlers);
  LineSplitter splitter(parser);
  if (splitter.Feed(bytes)) splitter.End();
  return parser.Finish();
}

ReadResult ReadResultsFile(const std::string& path, const RowHandlers& handlers) {
  Parser parser(handlers);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    parser.Fail(0, std::strerror(errno));
    return parser.Finish();
  }
  std::string block(kBlock, '\0');
  LineSplitter splitter(parser);
  bool going = true;
  while (going) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      parser.Fail(0, std::strerror(errno));
      break;
    }
    if (got == 0) {
      splitter.End();
      break;
    }
    going = splitter.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  ::close(fd);
  return parser.Finish();
}

}  // namespace floodwave::companion
