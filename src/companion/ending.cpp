#include "companion/ending.h"

#include <array>
#include <cstddef>

#include "report_tables/run_end_blocks.h"

namespace floodwave::companion {
namespace {

// A layout made only of literal texts and new-record marks, split into its
// records at compile time.
template <class Item>
struct Literal;
template <text::FixedString S>
struct Literal<text::Lit<S>> {
  static constexpr bool kSlash = false;
  static constexpr std::string_view kText = text::Lit<S>::kText;
};
template <>
struct Literal<text::Slash> {
  static constexpr bool kSlash = true;
  static constexpr std::string_view kText = {};
};

template <class... Items>
consteval std::size_t RecordCount(text::Layout<Items...>) {
  return 1 + (std::size_t{0} + ... + (Literal<Items>::kSlash ? 1u : 0u));
}

template <std::size_t N, class... Items>
consteval std::array<std::string_view, N> Records(text::Layout<Items...>) {
  std::array<std::string_view, N> records{};
  std::size_t k = 0;
  // One literal at most per record in these blocks; a second would need
  // joining, which none of them does.
  ((Literal<Items>::kSlash ? (void)++k : (void)(records[k] = Literal<Items>::kText)), ...);
  return records;
}

template <const auto& Block>
constexpr auto kRecords = Records<RecordCount(Block)>(Block);

// Indexed by Ending: the names are part of the summary CSV and the study
// table, which scripts read.
constexpr std::array<std::string_view, 5> kEndingNames = {"normal", "depth", "courant", "time_step_too_small",
                                                          "cut"};

}  // namespace

std::string_view EndingName(Ending ending) { return kEndingNames[static_cast<std::size_t>(ending)]; }

std::optional<Ending> EndingNamed(std::string_view name) {
  for (std::size_t k = 0; k < kEndingNames.size(); ++k) {
    if (kEndingNames[k] == name) return static_cast<Ending>(k);
  }
  return std::nullopt;
}

std::string_view EndingText(Ending ending) {
  switch (ending) {
    case Ending::kNormal: return "normal end";
    case Ending::kDepth: return "stopped: computed depth not positive";
    case Ending::kCourant: return "stopped: Courant condition not met";
    case Ending::kTimeStepTooSmall: return "stopped: time step too small for the duration";
    case Ending::kCut: break;
  }
  return "file cut short: no end message";
}

std::span<const std::string_view> EndRecords(Ending ending) {
  switch (ending) {
    case Ending::kNormal: return kRecords<run_end_blocks::kNormalEnd>;
    case Ending::kDepth: return kRecords<run_end_blocks::kDepthStop>;
    case Ending::kCourant: return kRecords<run_end_blocks::kCourantStop>;
    case Ending::kTimeStepTooSmall: return kRecords<run_end_blocks::kTimeFrozenStop>;
    case Ending::kCut: break;
  }
  return {};
}

}  // namespace floodwave::companion
