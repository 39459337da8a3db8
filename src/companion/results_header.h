// The header page of a results file read back: its 24 lines checked
// against the template outside the fields, and the 24 values as printed.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "companion/field_value.h"
#include "report_tables/header_fields.h"

namespace floodwave::companion {

using header_fields::Field;

class ResultsHeader {
 public:
  const FieldValue& operator[](Field f) const { return fields_[static_cast<std::size_t>(f)]; }
  // The value, or nothing when the page shows asterisks, NaN or Infinity.
  std::optional<double> Value(Field f) const;
  // The printed text, or "?" when the value is not given.
  std::string_view Shown(Field f) const;
  // The node of station k (1 to 3), or nothing.
  std::optional<int> Node(int k) const;
  // The distance of station k from the upstream end as the page prints it;
  // where the page shows asterisks (10 km or more) it is (node - 1) * DX
  // from the printed node and DX, when both are given.
  const FieldValue& Distance(int k) const;
  bool DistanceComputed(int k) const { return computed_[static_cast<std::size_t>(k - 1)] != nullptr; }

 private:
  friend class HeaderReader;
  // The page text the fields point into, shared so that copies stay valid.
  std::shared_ptr<const std::string> page_;
  std::array<std::shared_ptr<const std::string>, 3> computed_;  // texts of computed distances
  std::array<FieldValue, header_fields::kFieldCount> fields_{};
};

// Takes the 24 lines one at a time. Each call returns a message when the
// line does not belong to a header page; after the 24th, Finish gives the
// header or the message of a field that is not a number.
class HeaderReader {
 public:
  // `number` counts from 1. A line shorter than 131 characters is taken
  // with blanks after its end (its trailing blanks may have been trimmed).
  std::optional<std::string> Take(int number, std::string_view line);
  struct Finished {
    std::optional<ResultsHeader> header;
    int line = 0;  // of the field that failed
    std::string message;
  };
  Finished Finish();

 private:
  std::string page_ = std::string(static_cast<std::size_t>(kHeaderLineCount) * kHeaderLineLength, ' ');
};

}  // namespace floodwave::companion
