#include "study/suspect_run.h"

#include <string_view>

#include "companion/results_reader.h"
#include "study/row_check.h"

namespace floodwave::study {
namespace {

void Add(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

std::string Shown(double value) { return Shortest(static_cast<float>(value)); }

}  // namespace

std::string SuspectReason(const RunParameters& parameters, const std::filesystem::path& results) {
  std::string reasons;
  if (parameters.n && *parameters.n < 0) Add(reasons, "roughness n " + Shown(*parameters.n) + " is negative");
  if (parameters.hn && *parameters.hn < 0) {
    Add(reasons, "normal depth hn " + Shown(*parameters.hn) + " is negative");
  }
  bool not_finite = false;
  bool negative_depth = false;
  companion::RowHandlers handlers;
  handlers.on_row = [&](const companion::Row& row) {
    not_finite = not_finite || row.time.kind == companion::FieldValue::Kind::kNotFinite;
    for (const companion::FieldValue& value : row.values) {
      not_finite = not_finite || value.kind == companion::FieldValue::Kind::kNotFinite;
    }
    for (int station = 1; station <= 3; ++station) {
      negative_depth = negative_depth || (row.H(station).known() && row.H(station).scaled < 0);
    }
  };
  companion::ReadResultsFile(results.string(), handlers);
  if (not_finite) Add(reasons, "non-finite values in the results");
  if (negative_depth) Add(reasons, "negative depth in the results");
  return reasons;
}

}  // namespace floodwave::study
