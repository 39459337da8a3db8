/*
 * Builds the results header page by copying the fixed template and editing each run value into its
 * field's columns, then appends the page to a string as fixed-length records. BuildHeaderPage
 * fills the fields in the order of the header_fields Field enum; AppendHeaderPage grows the string
 * by kHeaderPageBytes and composes each line into the next slice of it.
 */
#include "report/header_page.h"

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "output_times/node_distance.h"
#include "report_tables/header_fields.h"
#include "text/records/layout.h"

namespace floodwave {
namespace {

using namespace header_fields;
using text::A;
using text::Layout;

template <class Item, class Value>
void Fill(HeaderPage& page, const HeaderField<Item>& field, Value value) {
  HeaderLine& line = page[static_cast<std::size_t>(field.place.line - 1)];
  // The span is exactly as wide as the edit item, because At checked that to - from + 1 equals
  // Item::kWidth.
  const std::span<char> columns(line.data() + (field.place.from - 1), static_cast<std::size_t>(Item::kWidth));
  text::WriteIntoText(columns, field.item, value);
}

// NN - 1 without overflow; an NN so far out that the step count has no
// 32-bit value gives a value that fills I3 with asterisks all the same.
std::int32_t StepCount(std::int32_t NN) {
  return NN == std::numeric_limits<std::int32_t>::min() ? NN : NN - 1;
}

// One A item per record writes a whole 131-character line.
constexpr Layout<A> kLineLayout{};

}  // namespace

HeaderPage BuildHeaderPage(const RunData& run) {
  HeaderPage page = kHeaderTemplate;
  Fill(page, kB, run.B);
  Fill(page, kn, run.n);
  Fill(page, km, run.m);
  Fill(page, khn, run.hn);
  Fill(page, kJf, run.Jf);
  Fill(page, kLT, run.LT);
  Fill(page, kQo, run.Qo);
  Fill(page, kUo, run.Uo);
  Fill(page, kCo, run.Co);
  Fill(page, kTPEAK, run.TPEAK);
  Fill(page, kQMAX, run.QMAX);
  Fill(page, kTDECAY, run.TDECAY);
  Fill(page, kSteps, StepCount(run.NN));
  Fill(page, kDX, run.DX);
  Fill(page, kNN, run.NN);
  Fill(page, kDT, run.DT);
  Fill(page, kTMAX, run.TMAX);
  Fill(page, kNFREQ, run.NFREQ);
  Fill(page, kNode1, run.NSTAT[0]);
  Fill(page, kX1, NodeDistance(run.NSTAT[0], run.DX));
  Fill(page, kNode2, run.NSTAT[1]);
  Fill(page, kX2, NodeDistance(run.NSTAT[1], run.DX));
  Fill(page, kNode3, run.NSTAT[2]);
  Fill(page, kX3, NodeDistance(run.NSTAT[2], run.DX));
  return page;
}

void AppendHeaderPage(std::string& file, const RunData& run) {
  const HeaderPage page = BuildHeaderPage(run);
  const std::size_t start = file.size();
  file.resize(start + kHeaderPageBytes);
  std::span<char> out(file.data() + start, kHeaderPageBytes);
  for (const HeaderLine& line : page) {
    // ComposeLayout returns the bytes it placed, so each line starts where the previous record
    // ended.
    out = out.subspan(text::ComposeLayout(out, kLineLayout, line));
  }
}

}  // namespace floodwave
