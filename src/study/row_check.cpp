#include "study/row_check.h"

#include <charconv>
#include <cmath>
#include <span>

#include "answer_rules/answer_checks.h"
#include "answer_rules/derived_values.h"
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
  textio::SingleLine line(text);  // a cell is the only line of its answer
  const std::array<textio::FreeItem, 1> items{&target};
  const int status = textio::ParseFree(line, items);
  constexpr const char* kind = std::is_same_v<T, float> ? "a real number" : "an integer";
  if (status == textio::kEndOfFile) return "empty: the question would wait for another line";
  if (status == textio::kMalformedValue) return Quoted(text) + " is not " + kind;
  if (status != 0) return Quoted(text) + " cannot be held as " + kind;
  return std::nullopt;
}

std::string Shown(std::int32_t value) { return std::to_string(value); }
std::string Shown(float value) { return Shortest(value); }

}  // namespace

std::string Shortest(float value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

CheckedRow CheckRow(const RowCells& cells) {
  CheckedRow row;
  RunData& run = row.run;
  const auto refuse = [&row](Column column, std::string reason) {
    row.refusal = Refusal{column, std::move(reason)};
    return row;
  };
  const auto read = [&cells](Column column, auto& target) { return Read(cells, column, target); };

  // The channel and the hydrograph: read, never range-checked.
  for (const auto& [column, target] :
       {std::pair{Column::B, &run.B}, {Column::m, &run.m}, {Column::Jf, &run.Jf},
        {Column::n, &run.n}, {Column::hn, &run.hn}, {Column::LT, &run.LT},
        {Column::TPEAK, &run.TPEAK}, {Column::QMAX, &run.QMAX}, {Column::TDECAY, &run.TDECAY}}) {
    if (auto why = read(column, *target)) return refuse(column, *why);
  }
  const UniformFlowAtHn uniform = ComputeUniformFlow(run.B, run.m, run.Jf, run.n, run.hn);
  run.Uo = uniform.Uo;
  run.Qo = uniform.Qo;

  // The division, always asked for ("N", then NDIV; MAXDIV is its preset).
  run.NDIV = MAXDIV;
  if (auto why = read(Column::NDIV, run.NDIV)) return refuse(Column::NDIV, *why);
  if (CheckNDIV(run.NDIV) != AnswerCheck::kAccepted) {
    return refuse(Column::NDIV, "NDIV " + Shown(run.NDIV) + " is not from 1 to " + Shown(MAXDIV));
  }
  const SpaceDivision division = ComputeSpaceStep(run.LT, run.NDIV);
  run.DX = division.DX;
  run.NN = division.NN;

  // The time step under its Courant limit (DTMAX is its preset).
  const TimeStepLimit limit = ComputeDTMAX(run.DX, run.Uo, run.hn);
  run.Co = limit.Co;
  row.DTMAX = limit.DTMAX;
  run.DT = limit.DTMAX;
  Column step = Column::DT;
  if (CellOf(cells, Column::DT_FRACTION)) {
    step = Column::DT_FRACTION;
    float fraction = 1;
    if (auto why = read(Column::DT_FRACTION, fraction)) return refuse(step, *why);
    row.DT_FRACTION = fraction;
    run.DT = static_cast<float>(static_cast<double>(fraction) * static_cast<double>(limit.DTMAX));
  } else if (auto why = read(Column::DT, run.DT)) {
    return refuse(step, *why);
  }
  const std::string dt_text =
      "DT " + Shown(run.DT) +
      (row.DT_FRACTION ? " (" + Shown(*row.DT_FRACTION) + " of DTMAX)" : std::string());
  switch (CheckDT(run.DT, row.DTMAX)) {
    case AnswerCheck::kAccepted:
      break;
    case AnswerCheck::kNotFinite:
      return refuse(step, dt_text + " is not a finite number");
    default:
      if (run.DT <= 0) return refuse(step, dt_text + " is not above zero");
      return refuse(step, dt_text + " is above DTMAX " + Shown(row.DTMAX));
  }

  // The duration.
  if (auto why = read(Column::TMAX, run.TMAX)) return refuse(Column::TMAX, *why);
  switch (CheckTMAX(run.TMAX, run.DT)) {
    case AnswerCheck::kAccepted:
      break;
    case AnswerCheck::kNotFinite:
      return refuse(Column::TMAX, "TMAX " + Shown(run.TMAX) + " is not a finite number");
    default:
      return refuse(Column::TMAX, "TMAX " + Shown(run.TMAX) + " is shorter than " + dt_text);
  }

  // The three stations, read as the dialogue reads them (one line each here).
  const Column stations[] = {Column::NSTAT1, Column::NSTAT2, Column::NSTAT3};
  for (std::size_t k = 0; k < 3; ++k) {
    if (auto why = read(stations[k], run.NSTAT[k])) return refuse(stations[k], *why);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    if (CheckStations({run.NSTAT[k], 1, 1}, run.NN) != AnswerCheck::kAccepted) {
      return refuse(stations[k], "station " + Shown(run.NSTAT[k]) + " is not a node from 1 to " +
                                     Shown(run.NN));
    }
  }

  // The output frequency.
  if (auto why = read(Column::NFREQ, run.NFREQ)) return refuse(Column::NFREQ, *why);
  switch (CheckNFREQ(run.NFREQ, run.TMAX, run.DT)) {
    case AnswerCheck::kAccepted:
      break;
    case AnswerCheck::kFewerSteps: {
      char steps[32];
      const double quotient = static_cast<double>(run.TMAX) / static_cast<double>(run.DT);
      const auto end = std::to_chars(steps, steps + sizeof steps, quotient);
      return refuse(Column::NFREQ, "NFREQ " + Shown(run.NFREQ) + " is above TMAX / DT = " +
                                       std::string(steps, end.ptr));
    }
    default:
      return refuse(Column::NFREQ, "NFREQ " + Shown(run.NFREQ) + " is below 1");
  }
  return row;
}

}  // namespace floodwave::study
