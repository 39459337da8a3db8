/*
 * Exposes floodwave.read_results: a results file is read with the companion reader and turned into
 * Python values. The reader runs with the GIL released and calls two handlers: one keeps the
 * header page, the other appends each row to ten column vectors. After the read, errors become
 * ValueError with the file and line, reader notes become UserWarnings, the header becomes a dict
 * and the columns become numpy arrays. The rows come back as a pandas DataFrame when pandas
 * imports, and as a dict of arrays when it does not.
 */
#include "python/results_binding.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <pybind11/stl/filesystem.h>

#include "companion/results_reader.h"
#include "python/arrays.h"

namespace floodwave::python {
namespace {

using companion::FieldValue;
using companion::ResultsHeader;
namespace hf = header_fields;

// The header page's values under the names of floodwave.run and of the
// study table, in the order the page is filled.
constexpr std::array<const char*, hf::kFieldCount> kHeaderNames = {
    "B",    "n",  "m",  "hn", "Jf",   "LT",    "Qo",     "Uo", "Co",     "TPEAK", "QMAX",   "TDECAY",
    "NDIV", "DX", "NN", "DT", "TMAX", "NFREQ", "NSTAT1", "X1", "NSTAT2", "X2",    "NSTAT3", "X3"};

// Index k here names columns[k] in ReadResults: time first, then discharge, depth and velocity for
// stations 1, 2 and 3.
constexpr std::array<const char*, 10> kRowNames = {"time", "Q1", "H1", "U1", "Q2",
                                                   "H2",   "U2", "Q3", "H3", "U3"};

// A value the reader could not read (asterisks, NaN, Infinity) becomes NaN, so every column stays
// a float64 array.
double ValueOf(const FieldValue& v) {
  if (!v.known()) return std::numeric_limits<double>::quiet_NaN();
  return v.value();
}

// A field printed with no decimals comes back as a Python int of its scaled value, and any other
// known field as a float. An unknown field becomes None, unlike the rows, which use NaN.
py::object HeaderValue(const FieldValue& v) {
  if (!v.known()) return py::none();
  if (v.decimals <= 0) return py::int_(v.scaled);
  return py::float_(v.value());
}

// Walks every header field in page order, so the dict keys follow kHeaderNames.
py::dict HeaderDict(const ResultsHeader& header) {
  py::dict values;
  for (int f = 0; f < hf::kFieldCount; ++f) {
    const auto field = static_cast<hf::Field>(f);
    const FieldValue* v = &header[field];
    // A distance of 10 km or more shows asterisks; the reader forms it
    // from the node and DX as floodwave-plot does.
    if (field == hf::kFieldX1) v = &header.Distance(1);
    if (field == hf::kFieldX2) v = &header.Distance(2);
    if (field == hf::kFieldX3) v = &header.Distance(3);
    values[kHeaderNames[static_cast<std::size_t>(f)]] = HeaderValue(*v);
  }
  return values;
}

// The existence check comes before the reader runs, so a missing path raises FileNotFoundError and
// not the reader's ValueError.
py::tuple ReadResults(const std::filesystem::path& file) {
  const std::string path = file.string();
  if (!std::filesystem::is_regular_file(path)) {
    PyErr_SetString(PyExc_FileNotFoundError, (path + ": no such file").c_str());
    throw py::error_already_set();
  }
  std::optional<ResultsHeader> header;
  std::array<std::vector<double>, 10> columns;
  companion::RowHandlers handlers;
  // If the reader reports more than one header, each one overwrites the last. A file whose header
  // was never seen leaves this empty, which is refused below.
  handlers.on_header = [&header](const ResultsHeader& h) { header = h; };
  handlers.on_row = [&columns](const companion::Row& row) {
    columns[0].push_back(ValueOf(row.time));
    // row.values holds the nine station values; value k goes to column k + 1, after time.
    for (std::size_t k = 0; k < 9; ++k) columns[k + 1].push_back(ValueOf(row.values[k]));
  };
  companion::ReadResult read;
  {
    py::gil_scoped_release release;
    read = companion::ReadResultsFile(path, handlers);
  }
  const auto where = [&path](std::int64_t line) {
    return line > 0 ? path + ":" + std::to_string(line) : path;
  };
  // A header missing after a read the reader calls ok is also refused, because everything below
  // needs it.
  if (!read.ok || !header) throw py::value_error(where(read.error.line) + ": " + read.error.text);
  const py::module_ warnings = py::module_::import("warnings");
  for (const companion::Note& n : read.warnings) {
    // A stacklevel of 2 points the warning at the Python caller of read_results and not at this
    // module.
    warnings.attr("warn")(where(n.line) + ": " + n.text, py::module_::import("builtins").attr("UserWarning"),
                          2);
  }

  py::dict values = HeaderDict(*header);
  values["ending"] = std::string(companion::EndingName(read.ending));
  py::dict rows;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const auto count = static_cast<py::ssize_t>(columns[k].size());
    // The count is taken before the move because Adopt takes over the vector, and the array then
    // uses its storage without a copy.
    rows[kRowNames[k]] = Adopt(std::move(columns[k]), {count});
  }
  // Only an ImportError of pandas falls back to the dict; any other Python error from pandas or
  // DataFrame is raised again.
  try {
    const py::object pandas = py::module_::import("pandas");
    return py::make_tuple(values, pandas.attr("DataFrame")(rows));
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
  }
  return py::make_tuple(values, rows);
}

}  // namespace

// The function is bound to ReadResults directly; the path argument arrives as a
// std::filesystem::path through pybind11's filesystem caster.
void BindReadResults(py::module_& m) {
  m.def("read_results", &ReadResults, py::arg("path"), R"(Read a results file written by floodwave.

Returns (header, rows). header: a dict of the 24 values of the header page
(B, n, m, hn, Jf, LT, Qo, Uo, Co, TPEAK, QMAX, TDECAY, NDIV, DX, NN, DT,
TMAX, NFREQ, NSTAT1, X1, NSTAT2, X2, NSTAT3, X3), each as printed (None
where the page shows asterisks, NaN or Infinity), and "ending": how the
run ended ("normal", "depth", "courant", "time_step_too_small", or "cut"
for a file with no end message, which also gives a UserWarning). rows: a
pandas DataFrame with the columns time, Q1, H1, U1, Q2, H2, U2, Q3, H3, U3
(station k's discharge, depth and velocity), the values exactly as printed,
NaN where a field shows asterisks, NaN or Infinity; without pandas, a dict
of numpy arrays under the same names.

The file is read by the reader of floodwave-plot, with the same checks: a
file that is not a results file raises ValueError naming the file and the
line ("WAVE.RES:3: ..."); a missing file raises FileNotFoundError.)");
}

}  // namespace floodwave::python
