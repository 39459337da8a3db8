/*
 * Replays an answers text through a QuestionSequence. For each waiting question, it reads
 * free-format numbers or a text field from the lines and hands the read's status to Answered. Any
 * verdict other than accepted is recorded with the line the read ended in. The results file's name
 * is first judged by NameRefusedEverywhere and then by the caller's optional check. The loop stops
 * when the sequence is done or a read reaches the end of the text.
 */
#include "questions/answers_replay.h"

#include "core/channel_numbers.h"
#include "text/answers/file_name.h"
#include "text/answers/free_format_parser.h"
#include "text/answers/text_field.h"
#include "text/answers/text_lines.h"
#include "text/messages/message_catalogue.h"

namespace floodwave {
namespace {

// The lines handed out, remembering the last one: a refused answer is
// listed with the line its read ended in.
class RememberedLines final : public text::LineSource {
 public:
  explicit RememberedLines(std::string_view text) : lines_(text) {}
  std::optional<std::string_view> NextLine() override {
    const std::optional<std::string_view> line = lines_.NextLine();
    // last_ changes only when a line is returned, so after the text ends it still holds the last
    // line read.
    if (line) last_ = *line;
    return line;
  }
  int taken() const { return lines_.taken(); }
  std::string_view last() const { return last_; }

 private:
  text::TextLines lines_;
  std::string_view last_;
};

// The parts of a relative name, leaving out "." and the empty parts of
// repeated slashes: {"DIALOG.DAT"} for "./DIALOG.DAT".
bool NamesLogFile(std::string_view name) {
  // An absolute name never counts as the log file here.
  if (name.starts_with('/')) return false;
  bool found = false;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // The result is true only when exactly one part remains and it is the log file's name. For
    // example, "./DIALOG.DAT" gives true, while "sub/DIALOG.DAT" and "DIALOG.DAT/DIALOG.DAT" give
    // false.
    if (found || part != kLogFileName) return false;
    found = true;
  }
  return found;
}

}  // namespace

bool NameRefusedEverywhere(std::string_view name) {
  const std::string_view trimmed = text::TrimFileName(name);
  // A name that trims to nothing, or that holds a NUL, is refused whatever the directory.
  if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) return true;
  // A name ending in a slash is a directory's, which O_CREAT never makes.
  if (trimmed.ends_with('/')) return true;
  const std::size_t slash = trimmed.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  // A last part of "." or ".." names a directory.
  if (last == "." || last == "..") return true;
  return NamesLogFile(trimmed);
}

AnswersReplay ReplayAnswers(std::string_view text, const ResultsNameCheck& also_refuse) {
  AnswersReplay replay;
  RememberedLines lines(text);
  QuestionSequence questions(replay.run);
  while (!questions.Done()) {
    const Question question = questions.Waiting();
    int status = 0;
    bool ended = false;
    if (questions.Kind() == AnswerKind::kNumbers) {
      status = text::ParseFree(lines, questions.Items());
      // A positive status is an unreadable number, which Answered turns into kUnreadable.
      ended = status == text::kEndOfFile;
    } else {
      const std::span<char> field = questions.TextField();
      // ReadTextField returning false means the text ended before the field was read.
      ended = !text::ReadTextField(lines, field);
      if (!ended && question == Question::kResultsFile) {
        const std::string_view name = text::TrimFileName(std::string_view(field.data(), field.size()));
        // The caller's check runs only for names not already refused everywhere.
        const bool refused = NameRefusedEverywhere(name) || (also_refuse && also_refuse(name));
        status = refused ? 1 : 0;
        if (!refused) replay.results_file = std::string(name);
      }
    }
    // The waiting question is recorded and Answered is not called, so the run keeps the fields as
    // they were before this read.
    if (ended) {
      replay.input_ended_at = question;
      break;
    }
    const Verdict verdict = questions.Answered(status);
    if (verdict != Verdict::kAccepted) {
      // lines.taken() at this point is the number of the line the refused read ended in.
      replay.refused.push_back({lines.taken(), question, std::string(lines.last()), verdict});
    }
  }
  replay.DTMAX = questions.DTMAX();
  replay.lines_read = lines.taken();
  return replay;
}

}  // namespace floodwave
