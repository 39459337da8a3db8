// Reading station rows back: the reader of floodwave-plot on a results file
// in memory, against counting its lines with memchr (the least any reader
// must do). Items are rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "companion/results_reader.h"
#include "report/header_page.h"
#include "report_tables/row_layout.h"
#include "support/worked_channel.h"
#include "text/records/layout.h"

namespace {

using floodwave::kStationRow;

// Only the station rows are counted as items; the header page lines before them are read but never
// counted.
constexpr int kRows = 100000;

const std::string& ResultsFile() {
  // The text is built once, on the first call, and both benchmarks share it, so the building stays
  // outside their timed loops.
  static const std::string text = [] {
    const floodwave::RunData run = floodwave::testing::WorkedChannel(101, 0.125f, 12500);
    std::string t;
    // The header page comes first, as in a results file, so the reader has to pass it before it
    // reaches any row.
    for (const floodwave::HeaderLine& line : floodwave::BuildHeaderPage(run)) {
      t += floodwave::text::FormatLayout(floodwave::text::Layout<floodwave::text::A>{}, line);
    }
    for (int i = 0; i < kRows; ++i) {
      const float T = static_cast<float>(i) * 0.125f;
      // The discharge cycles through 997 values, 38.296 up to 38.296 + 996 × 0.25 = 287.296; i =
      // 1000 gives 38.296 + 3 × 0.25 = 39.046.
      const float q = 38.296f + static_cast<float>(i % 997) * 0.25f;
      t += floodwave::text::FormatLayout(kStationRow, T, q, 2.0f, 1.368f, q * 0.9f, 2.1f, 1.3f, q * 0.8f,
                                         2.2f, 1.2f);
    }
    return t;
  }();
  return text;
}

void BM_ReadRows(benchmark::State& state) {
  const std::string& text = ResultsFile();
  for (auto _ : state) {
    double sum = 0;
    floodwave::companion::RowHandlers h;
    // Summing one discharge of every row and passing the sum to DoNotOptimize keeps the row
    // handler's work from being dropped.
    h.on_row = [&](const floodwave::companion::Row& row) { sum += row.Q(2).value(); };
    const floodwave::companion::ReadResult r = floodwave::companion::ReadResultsText(text, h);
    benchmark::DoNotOptimize(sum);
    if (!r.ok) state.SkipWithError("the file does not read");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_CountLinesBaseline(benchmark::State& state) {
  const std::string& text = ResultsFile();
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    // Each search starts just past the last line feed found, so a final line without a line feed
    // is not counted.
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
           nullptr) {
      ++lines;
      ++p;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CountLinesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
