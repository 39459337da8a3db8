// Results files for the reader's tests, written by the report's own page
// and row definitions and the run's own end blocks.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "companion/ending.h"
#include "core/run_data.h"
#include "report/header_page.h"
#include "report_tables/row_layout.h"
#include "report_tables/run_end_blocks.h"
#include "support/worked_channel.h"
#include "text/records/layout.h"

namespace floodwave::companion::testing {

using RowValues = std::array<float, 10>;

// The header page's lines are formatted one by one with the A layout and joined in page order.
inline std::string HeaderText(const RunData& run) {
  std::string text;
  for (const HeaderLine& line : BuildHeaderPage(run)) {
    text += text::FormatLayout(text::Layout<text::A>{}, line);
  }
  return text;
}

// The ten values are the time and then three for each of three stations, the station's discharge
// first (v[1], v[4], v[7]).
inline std::string RowText(const RowValues& v) {
  return text::FormatLayout(kStationRow, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

// kCut gives no text at all: a file that stops after its rows with no end message.
inline std::string EndText(Ending ending) {
  switch (ending) {
    case Ending::kNormal: return text::FormatLayout(run_end_blocks::kNormalEnd);
    case Ending::kDepth: return text::FormatLayout(run_end_blocks::kDepthStop);
    case Ending::kCourant: return text::FormatLayout(run_end_blocks::kCourantStop);
    case Ending::kTimeStepTooSmall: return text::FormatLayout(run_end_blocks::kTimeFrozenStop);
    case Ending::kCut: break;
  }
  return {};
}

// The worked 1000 m channel with rows of a made-up wave.
inline RunData Channel() { return floodwave::testing::WorkedChannel(101, 1.0f, 600.0f); }

// Row i has time 10·i and station-1 discharge 38.296 + (i mod 5), with stations 2 and 3 one and
// two lower; i = 3 gives t = 30 and Q = 41.296, 40.296, 39.296.
inline std::vector<RowValues> Rows(int count) {
  std::vector<RowValues> rows;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) * 10;
    const float q = 38.296f + static_cast<float>(i % 5);
    rows.push_back({t, q, 2.0f, 1.368f, q - 1, 2.1f, 1.3f, q - 2, 2.2f, 1.2f});
  }
  return rows;
}

// A whole file in order: header page, rows, then the end block for the ending.
inline std::string ResultsText(const RunData& run, const std::vector<RowValues>& rows, Ending ending) {
  std::string text = HeaderText(run);
  for (const RowValues& r : rows) text += RowText(r);
  return text + EndText(ending);
}

// Non-finite values, to show that such fields read as not given.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace floodwave::companion::testing
