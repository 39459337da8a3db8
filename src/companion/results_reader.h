// Reading a results file as it was written: the header page, the station
// rows one at a time, and the message that ends the file. The file is read
// in blocks and each row is handed on as soon as it is read, so the memory
// used does not grow with the length of the run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/ending.h"
#include "companion/field_value.h"
#include "companion/results_header.h"

namespace floodwave::companion {

// One station row: the time, then Q, H, U of stations 1, 2 and 3. The
// texts of the fields are valid only during the call that hands the row on.
struct Row {
  std::int64_t line = 0;
  FieldValue time;
  std::array<FieldValue, 9> values;
  const FieldValue& Q(int station) const { return values[static_cast<std::size_t>(3 * (station - 1))]; }
  const FieldValue& H(int station) const { return values[static_cast<std::size_t>(3 * (station - 1) + 1)]; }
  const FieldValue& U(int station) const { return values[static_cast<std::size_t>(3 * (station - 1) + 2)]; }
};

struct Note {
  std::int64_t line = 0;  // 0 when it concerns the whole file
  std::string text;
};

struct ReadResult {
  bool ok = false;
  Note error;  // when not ok: where and what
  std::optional<ResultsHeader> header;
  Ending ending = Ending::kCut;
  std::int64_t rows = 0;
  std::optional<FieldValue> last_time;  // of the last row, when printed
  std::string last_time_text;           // its text, kept past the row
  std::vector<Note> warnings;           // a cut file, a partial line
  std::vector<Note> notes;              // values the file does not give
};

// The rows go to `on_row` in file order; the header goes to `on_header`
// before the first row. Nothing else is called after an error.
struct RowHandlers {
  std::function<void(const ResultsHeader&)> on_header;
  std::function<void(const Row&)> on_row;
};

// Reads the whole file.
ReadResult ReadResultsFile(const std::string& path, const RowHandlers& handlers);

// The same from bytes in memory.
ReadResult ReadResultsText(std::string_view bytes, const RowHandlers& handlers);

}  // namespace floodwave::companion
