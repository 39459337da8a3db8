/*
 * Gives Python the program's console dialogue replayed from an answers file or string, and then
 * runs it. The text is gathered from a file read as raw bytes, or from a str or bytes, and
 * replayed with the GIL released. A replay that stops before the dialogue ends raises ValueError.
 * Otherwise the run goes through Execute from the run binding, and the answers-only facts are
 * attached to the Run it returns: the three stations, the refused lines and any channel fault.
 */
#include "python/answers_binding.h"

#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "answer_rules/channel_fault.h"
#include "python/run_binding.h"
#include "questions/answers_replay.h"

namespace floodwave::python {
namespace {

// `where` is put in front of the error message: "path: " for a file, empty for text passed
// directly. The replay and the run touch no Python objects, so both may run without the GIL.
RunResult RunAnswersText(const std::string& text, const std::string& where, std::int64_t max_bytes) {
  AnswersReplay replay;
  {
    py::gil_scoped_release release;
    replay = ReplayAnswers(text);
  }
  // When the replay is not complete, input_ended_at holds the question that was waiting when the
  // lines ran out; lines_read tells the user how far the replay got.
  if (!replay.complete()) {
    const Question waiting = *replay.input_ended_at;
    throw py::value_error(where + "the answers end before the dialogue does: no answer to " +
                          std::string(QuestionName(waiting)) + " (" + std::string(QuestionText(waiting)) +
                          ") after line " + std::to_string(replay.lines_read));
  }
  const RunData& run = replay.run;
  // Execute runs the replayed RunData with the replay's DTMAX and may itself raise ValueError for
  // max_bytes, as floodwave.run does.
  RunResult result = Execute(run, replay.DTMAX, max_bytes);
  result.stations = py::make_tuple(run.NSTAT[0], run.NSTAT[1], run.NSTAT[2]);
  // Each refused answer becomes (line, question name, text). The text is decoded with "replace",
  // so any bytes in the line, even invalid UTF-8, give a str instead of raising.
  for (const RefusedAnswer& refused : replay.refused) {
    result.refused.append(py::make_tuple(refused.line, std::string(QuestionName(refused.question)),
                                         py::bytes(refused.text).attr("decode")("utf-8", "replace")));
  }
  // Values that describe no channel explain whatever the run did after.
  if (std::string fault = ChannelFault(run); !fault.empty()) result.suspect = py::str(fault);
  return result;
}

// bytes are taken as they are; a str is encoded to UTF-8 first, so both reach the replay as the
// same byte string. Any other type raises TypeError.
std::string TextOf(const py::object& text) {
  if (py::isinstance<py::bytes>(text)) return text.cast<std::string>();
  if (py::isinstance<py::str>(text)) return text.attr("encode")("utf-8").cast<std::string>();
  throw py::type_error("run_answers_text takes a str or bytes");
}

const char* const kRunAnswersDoc = R"(Run an answers file as the program would run it.

The file is read exactly as the program reads its answers at the console,
one line per answer (any byte, a CR before a line feed dropped): the same
free-format syntax, the same questions in the same order and the same
checks. A refused answer consumes its line and the question comes again
with the next line, as at the console; Run.refused lists them as (line
number from 1, question, text). The results file's name is read and
checked, but no file is written.

Returns a Run as floodwave.run does, with `stations` (the three node numbers
answered) and NFREQ as answered: the values at those stations and output
times are the program's results-file rows, digit for digit, once rounded as
the file prints them. Values that describe no channel (a negative
roughness, NaN, ...) are run as the program runs them, and `suspect` says
why the results may be no results, as it does for a run that oscillates or
stops on a value that is not a number (floodwave.run).

Raises ValueError naming the question when the answers end before the
dialogue does, and as floodwave.run does for max_bytes.)";

}  // namespace

// Both functions take max_bytes only by keyword, with a default of 2**30 bytes (1073741824), the
// same as floodwave.run.
void BindRunAnswers(py::module_& m) {
  m.def(
      "run_answers",
      [](const std::filesystem::path& path, std::int64_t max_bytes) {
        // Binary mode hands every byte to the replay unchanged, CR included; the replay itself
        // drops a CR before a line feed.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
          // The FileNotFoundError is set through the C API and carried out by error_already_set,
          // so Python sees that type and not a generic error.
          PyErr_SetString(PyExc_FileNotFoundError, (path.string() + ": cannot be read").c_str());
          throw py::error_already_set();
        }
        // The whole file is read into one string before the replay starts.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return RunAnswersText(text, path.string() + ": ", max_bytes);
      },
      kRunAnswersDoc, py::arg("path"), py::kw_only(), py::arg("max_bytes") = std::int64_t{1} << 30);
  m.def(
      "run_answers_text",
      [](const py::object& text, std::int64_t max_bytes) {
        return RunAnswersText(TextOf(text), "", max_bytes);
      },
      "run_answers_text(text, *, max_bytes=2**30) -> Run\n\nfloodwave.run_answers on the answers in `text` "
      "(str, taken as UTF-8, or bytes) rather than in a file.",
      py::arg("text"), py::kw_only(), py::arg("max_bytes") = std::int64_t{1} << 30);
}

}  // namespace floodwave::python
