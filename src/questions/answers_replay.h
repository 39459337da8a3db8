// An answers text replayed exactly as the program reads it at the console,
// in memory: the same questions in the same order, the same free-format
// reading and the same checks. A refused answer consumes its line(s) and
// the question comes again with the next line; the results file's name is
// read and checked, but no file is created or written, and nothing is shown.
//
// Lines are cut as the console cuts standard input: at each line feed, a
// carriage return before it dropped, a last line without a line feed being
// a line too. A line may be of any length and hold any byte (a NUL is part
// of the line, as at the console). Blank lines before a number are passed
// over by its read, and one read may take several lines (the stations); the
// text after the line the dialogue ended in is left unread, as the program
// leaves it for the pause after a run check.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_data.h"
#include "questions/question_sequence.h"

namespace floodwave {

struct RefusedAnswer {
  int line = 0;       // the line the refused read ended in, numbered from 1
  Question question;  // the question it answered
  std::string text;   // that line, without its line end
  Verdict verdict;    // why it was refused
};

struct AnswersReplay {
  // As the dialogue fills it: every answer, Qo, Uo, Co, DX, NN, the three
  // stations (NSTAT) and NFREQ; OUTFILE the name's field of 50 characters,
  // padded with blanks. When the text ends early, the fields of the
  // questions not reached are zero (NDIV, DX, NN, Co and DT may hold
  // their presets).
  RunData run;
  // The bound of the time step the dialogue offered, the Courant condition
  // at the initial uniform flow (0 when the text ended before the time step
  // question); not a stable step: the run's friction limit is far lower.
  float DTMAX = 0;
  // The name the results file would be created under: OUTFILE without its
  // leading blanks and its trailing blanks and NULs. Empty when the text
  // ended first.
  std::string results_file;
  // Every refused answer, in order.
  std::vector<RefusedAnswer> refused;
  // The question that was waiting for its answer when the text ended, or
  // none when the dialogue was complete.
  std::optional<Question> input_ended_at;
  // How many lines the dialogue took.
  int lines_read = 0;

  bool complete() const { return !input_ended_at.has_value(); }
};

// Whether the program refuses a results file's name (given as the name's
// field, or already trimmed) whatever the directory it runs in: a name that
// is empty or all blanks, that holds a NUL, that ends with "/" or whose last
// part is "." or "..", or that names DIALOG.DAT in the working directory
// ("DIALOG.DAT", "./DIALOG.DAT"), which the dialogue has just created.
bool NameRefusedEverywhere(std::string_view name);

// Refuses a trimmed name besides those refused everywhere (true: refused),
// to stand for a directory: an existing file, a missing directory.
using ResultsNameCheck = std::function<bool(std::string_view name)>;

// Replays `text`. Without `also_refuse` every name that is not refused
// everywhere is taken, as in an empty directory whose names all can be
// created.
AnswersReplay ReplayAnswers(std::string_view text, const ResultsNameCheck& also_refuse = {});

}  // namespace floodwave
