#include "study/row_check.h"

#include <array>
#include <cstdint>
#include <span>

#include "core/build_constants.h"
#include "text/answers/free_format_parser.h"

namespace floodwave::study {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A cell holds one value and nothing else. The free-format reader would
// take "0,03" as 0 (the comma ends the value) and "0.03 abc" as 0.03 (the
// rest of the line is dropped): what a spreadsheet writes for a decimal
// comma, or a note typed after a number, would be run as something else.
std::optional<std::string> NotOneValue(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view value = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (value.find(',') != std::string_view::npos) {
    return Quoted(text) + " holds a comma: a cell is one number, with a decimal point";
  }
  // A lone slash answers nothing and keeps the preset.
  if (value != "/" && value.find_first_of(" \t/") != std::string_view::npos) {
    return Quoted(text) + " has more than the number: a cell is one number";
  }
  return std::nullopt;
}

// Reads one answer into `target` (which holds the value the program would
// keep for an answer that gives none). The reason, when it cannot be read.
template <class T>
std::optional<std::string> Read(const RowCells& cells, Column column, T& target) {
  const std::string_view text = CellOf(cells, column).value_or(std::string_view{});
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    return Quoted(text) + " spans lines: an answer is one line";
  }
  if (auto why = NotOneValue(text)) return why;
  text::SingleLine line(text);  // a cell is the only line of its answer
  const std::array<text::FreeItem, 1> items{&target};
  const int status = text::ParseFree(line, items);
  constexpr const char* kind = std::is_same_v<T, float> ? "a real number" : "an integer";
  if (status == text::kEndOfFile) return "empty: the question would wait for another line";
  if (status == text::kMalformedValue) return Quoted(text) + " is not " + kind;
  if (status != 0) return Quoted(text) + " cannot be held as " + kind;
  return std::nullopt;
}

// Which question of the dialogue reads a cell, in the dialogue's order: the
// three stations are one question, answered on one line, which is read
// whole before it is checked; DT_FRACTION stands for DT.
std::size_t QuestionOrder(Column column) {
  switch (column) {
    case Column::NSTAT2:
    case Column::NSTAT3: return static_cast<std::size_t>(Column::NSTAT1);
    case Column::DT_FRACTION: return static_cast<std::size_t>(Column::DT);
    default: return static_cast<std::size_t>(column);
  }
}

// A read that gives no value (a lone slash, "2*") leaves its item as it
// was: read into two different presets, such a cell keeps both.
std::optional<std::string> ReadKeepingPreset(const RowCells& cells, Column column,
                                             std::optional<float>& value) {
  float first = 0;
  float second = 1;
  if (auto why = Read(cells, column, first)) return why;
  Read(cells, column, second);
  if (first == 0 && second == 1) {
    value.reset();
  } else {
    value = first;
  }
  return std::nullopt;
}

}  // namespace

CheckedRow CheckRow(const RowCells& cells) {
  // Every cell read in the dialogue's order, up to the first that cannot
  // be read; the cells after it keep the values the program would keep.
  // An unreadable cell refuses the row unless the dialogue refuses an
  // earlier answer first.
  float B = 0, m = 0, Jf = 0, n = 0, hn = 0, LT = 0, TPEAK = 0, QMAX = 0, TDECAY = 0, TMAX = 0;
  std::int32_t NDIV = MAXDIV, NFREQ = 0;
  std::array<std::int32_t, 3> NSTAT{0, 0, 0};
  std::optional<float> DT, DT_FRACTION;
  const bool from_fraction = CellOf(cells, Column::DT_FRACTION).has_value();
  std::optional<Refusal> unreadable;
  const auto read = [&cells, &unreadable](Column column, auto& target) {
    if (unreadable) return;
    if (auto why = Read(cells, column, target)) unreadable = Refusal{column, *why};
  };
  read(Column::B, B);
  read(Column::m, m);
  read(Column::Jf, Jf);
  read(Column::n, n);
  read(Column::hn, hn);
  read(Column::LT, LT);
  read(Column::TPEAK, TPEAK);
  read(Column::QMAX, QMAX);
  read(Column::TDECAY, TDECAY);
  read(Column::NDIV, NDIV);
  // A fraction that gives no value keeps 1: DT = DTMAX, the preset.
  const Column step = from_fraction ? Column::DT_FRACTION : Column::DT;
  std::optional<float>& step_value = from_fraction ? DT_FRACTION : DT;
  if (!unreadable) {
    if (auto why = ReadKeepingPreset(cells, step, step_value)) unreadable = Refusal{step, *why};
  }
  if (from_fraction && !DT_FRACTION) DT_FRACTION = 1.0f;
  read(Column::TMAX, TMAX);
  read(Column::NSTAT1, NSTAT[0]);
  read(Column::NSTAT2, NSTAT[1]);
  read(Column::NSTAT3, NSTAT[2]);
  read(Column::NFREQ, NFREQ);

  run::Answers answers;
  answers.B = B;
  answers.m = m;
  answers.Jf = Jf;
  answers.n = n;
  answers.hn = hn;
  answers.LT = LT;
  answers.TPEAK = TPEAK;
  answers.QMAX = QMAX;
  answers.TDECAY = TDECAY;
  answers.NDIV = NDIV;
  answers.DT = DT;
  answers.DT_FRACTION = DT_FRACTION;
  answers.TMAX = TMAX;
  answers.NSTAT = std::array<std::int64_t, 3>{NSTAT[0], NSTAT[1], NSTAT[2]};
  answers.NFREQ = NFREQ;
  const run::PreparedRun prepared = run::PrepareRun(answers, run::NoChannel::kRun);

  CheckedRow row{prepared.run, prepared.DTMAX, prepared.DT_FRACTION, std::nullopt};
  if (prepared.refusal) {
    const run::Refusal& refused = *prepared.refusal;
    const Column asked = ColumnNamed(refused.question).value();
    if (!unreadable || QuestionOrder(asked) < QuestionOrder(unreadable->column)) {
      row.refusal = Refusal{ColumnNamed(refused.answer).value(), refused.reason};
      return row;
    }
  }
  row.refusal = unreadable;
  return row;
}

}  // namespace floodwave::study
