#include "companion/results_tail.h"

#include <array>
#include <charconv>
#include <string>

#include "report_tables/row_layout.h"
#include "report_tables/run_end_blocks.h"

namespace floodwave::companion {
namespace {

struct EndBlock {
  Ending end;
  std::string bytes;
};

// The blocks as the program writes them into the results file.
const std::array<EndBlock, 4>& EndBlocks() {
  static const std::array<EndBlock, 4> blocks = {
      EndBlock{Ending::kNormal, text::FormatLayout(run_end_blocks::kNormalEnd)},
      EndBlock{Ending::kDepth, text::FormatLayout(run_end_blocks::kDepthStop)},
      EndBlock{Ending::kCourant, text::FormatLayout(run_end_blocks::kCourantStop)},
      EndBlock{Ending::kTimeStepTooSmall, text::FormatLayout(run_end_blocks::kTimeFrozenStop)}};
  return blocks;
}

// The time of a station row (a line of its exact length), if readable: a
// field of asterisks or NaN gives none.
std::optional<double> RowTime(std::string_view line) {
  if (line.size() != static_cast<std::size_t>(kStationRowLength)) return std::nullopt;
  const text::FieldColumns& T = kStationRowColumns[0];
  std::string_view field =
      line.substr(static_cast<std::size_t>(T.from - 1), static_cast<std::size_t>(T.to - T.from + 1));
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  if (result.ec != std::errc() || result.ptr != field.data() + field.size() || field.empty() ||
      field.find('.') == std::string_view::npos) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

RunEnding ReadRunEnding(std::string_view tail) {
  RunEnding ending;
  for (const EndBlock& block : EndBlocks()) {
    if (tail.ends_with(block.bytes)) {
      ending.end = block.end;
      tail.remove_suffix(block.bytes.size());
      break;
    }
  }
  // The last complete line that is a row: a cut may leave part of a row.
  std::size_t end = tail.rfind('\n');
  while (end != std::string_view::npos && end > 0) {
    const std::size_t start = tail.rfind('\n', end - 1);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    std::string_view line = tail.substr(from, end - from);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (start == std::string_view::npos) break;  // may be the cut head of a line
    if (auto time = RowTime(line)) {
      ending.last_time_s = time;
      break;
    }
    end = start;
  }
  return ending;
}

}  // namespace floodwave::companion
