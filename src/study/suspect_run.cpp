#include "study/suspect_run.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "companion/results_reader.h"
#include "study/row_check.h"
#include "study/run_status.h"

namespace floodwave::study {
namespace {

void Add(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

std::string Shown(double value) { return Shortest(static_cast<float>(value)); }

// What the status beside a removed results file recorded of its check.
std::optional<std::string> RecordedCheck(const std::filesystem::path& results) {
  std::error_code ec;
  if (std::filesystem::exists(results, ec)) return std::nullopt;
  std::ifstream in(results.parent_path() / kStatusName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<RunStatus> status = ParseStatus(text.str());
  return status ? status->results_check : std::nullopt;
}

}  // namespace

std::string SuspectReason(const RunParameters& parameters, const std::filesystem::path& results) {
  std::string reasons;
  if (parameters.n && *parameters.n < 0) Add(reasons, "roughness n " + Shown(*parameters.n) + " is negative");
  if (parameters.hn && *parameters.hn < 0) {
    Add(reasons, "normal depth hn " + Shown(*parameters.hn) + " is negative");
  }
  const std::optional<std::string> recorded = RecordedCheck(results);
  const std::string found = recorded ? *recorded : ResultsSuspectReason(results);
  if (!found.empty()) Add(reasons, found);
  return reasons;
}

std::string ResultsSuspectReason(const std::filesystem::path& results) {
  std::string reasons;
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
