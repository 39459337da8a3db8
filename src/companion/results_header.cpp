/*
 * Checks each header line of a results file against the fixed template column by column, skipping
 * the columns that kFields marks as fields. Accepted lines are copied into a blank page of
 * kHeaderLineLength columns per line. Finish then parses every field from that page and moves the
 * page into a shared string that the field texts point into. Where the page leaves a station
 * distance unknown, Finish fills it in from the printed node and DX. ResultsHeader's accessors
 * read the parsed fields by index.
 */
#include "companion/results_header.h"

#include <cstddef>

namespace floodwave::companion {
namespace {

using header_fields::kFields;

constexpr auto kLength = static_cast<std::size_t>(kHeaderLineLength);

// Whether column c (from 1) of line `number` lies in a field.
bool InField(int number, int c) {
  // A column lies in a field when any kFields entry on this line covers it; from and to are
  // inclusive and counted from 1.
  for (const auto& f : kFields) {
    if (f.place.line == number && c >= f.place.from && c <= f.place.to) return true;
  }
  return false;
}

// Keeps messages short: a 60-character line yields its first 40 characters followed by "...".
std::string Shorten(std::string_view text) {
  std::string s(text.substr(0, 40));
  if (text.size() > 40) s += "...";
  return s;
}

}  // namespace

std::optional<double> ResultsHeader::Value(Field f) const {
  const FieldValue& v = fields_[f];
  if (!v.known()) return std::nullopt;
  return v.value();
}

std::string_view ResultsHeader::Shown(Field f) const {
  const FieldValue& v = fields_[f];
  return v.known() ? v.text : std::string_view("?");
}

std::optional<int> ResultsHeader::Node(int k) const {
  static constexpr Field kNodes[] = {header_fields::kFieldNode1, header_fields::kFieldNode2,
                                     header_fields::kFieldNode3};
  // k must be 1 to 3, as for Distance, since it indexes kNodes from 1.
  const FieldValue& v = fields_[kNodes[k - 1]];
  if (!v.known()) return std::nullopt;
  return static_cast<int>(v.scaled);
}

const FieldValue& ResultsHeader::Distance(int k) const {
  static constexpr Field kX[] = {header_fields::kFieldX1, header_fields::kFieldX2, header_fields::kFieldX3};
  return fields_[kX[k - 1]];
}

std::optional<std::string> HeaderReader::Take(int number, std::string_view line) {
  constexpr std::string_view kNotResults =
      "not a floodwave results file (its first line is not the results title)";
  // An overlong first line means a file of another kind, not a malformed header.
  if (line.size() > kLength) {
    if (number == 1) return std::string(kNotResults);
    return "a header line holds 131 characters; this one has " + std::to_string(line.size());
  }
  const HeaderLine& expected = kHeaderTemplate[static_cast<std::size_t>(number - 1)];
  for (int c = 1; c <= kHeaderLineLength; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    // Columns past the end of a trimmed line are compared as blanks.
    const char got = i < line.size() ? line[i] : ' ';
    if (InField(number, c)) continue;
    if (got != expected[i]) {
      if (number == 1) return std::string(kNotResults);
      return "header line " + std::to_string(number) + " differs from the results header page in column " +
             std::to_string(c) + ": \"" + Shorten(line) + "\"";
    }
  }
  // Only line.size() characters are replaced, so a short line keeps the page's blanks after it and
  // every line stays at offset (number - 1) * kLength.
  page_.replace(static_cast<std::size_t>(number - 1) * kLength, line.size(), line);
  return std::nullopt;
}

HeaderReader::Finished HeaderReader::Finish() {
  Finished done;
  ResultsHeader header;
  // The field texts are views into this page, so it is made shared before parsing and handed to
  // the header afterwards.
  auto page = std::make_shared<const std::string>(std::move(page_));
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    const auto& f = kFields[k];
    const std::string_view line =
        std::string_view(*page).substr(static_cast<std::size_t>(f.place.line - 1) * kLength, kLength);
    const std::string_view columns = line.substr(static_cast<std::size_t>(f.place.from - 1),
                                                 static_cast<std::size_t>(f.place.to - f.place.from + 1));
    const std::optional<FieldValue> v = ParseField(columns, f.decimals);
    if (!v) {
      done.line = f.place.line;
      done.message = "header field " + std::string(f.name) + " (columns " + std::to_string(f.place.from) +
                     "-" + std::to_string(f.place.to) + ") is not a number: \"" + std::string(columns) + "\"";
      return done;
    }
    header.fields_[k] = *v;
  }
  header.page_ = std::move(page);
  static constexpr Field kX[] = {header_fields::kFieldX1, header_fields::kFieldX2, header_fields::kFieldX3};
  const FieldValue& DX = header.fields_[header_fields::kFieldDX];
  for (int k = 1; k <= 3; ++k) {
    FieldValue& x = header.fields_[kX[k - 1]];
    const std::optional<int> node = header.Node(k);
    // A distance is computed only when the page leaves it unknown, the node is at least 1, and DX
    // is known, non-negative and held in thousandths.
    if (x.known() || !node || *node < 1 || !DX.known() || DX.scaled < 0 || DX.decimals != 3) continue;
    x.scaled = static_cast<std::int64_t>(*node - 1) * DX.scaled;
    x.kind = FieldValue::Kind::kNumber;
    // Formats thousandths with three decimals: node 41 and DX 250.000 give 40 * 250000 = 10000000,
    // shown as "10000.000".
    auto text = std::make_shared<const std::string>(
        std::to_string(x.scaled / 1000) + "." +
        std::string(1, static_cast<char>('0' + x.scaled % 1000 / 100)) + std::to_string(x.scaled % 100 / 10) +
        std::to_string(x.scaled % 10));
    x.text = *text;
    // x.text only views this string; computed_ owns it, so the text stays valid in copies of the
    // header.
    header.computed_[static_cast<std::size_t>(k - 1)] = std::move(text);
  }
  done.header = std::move(header);
  return done;
}

}  // namespace floodwave::companion
