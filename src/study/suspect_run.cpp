/*
 * Collects the reasons a finished run's numbers may not be a result: a negative roughness or
 * normal depth among its parameters, then what its results file shows or, where that file is gone,
 * what the status file beside it recorded. ResultsSuspectReason reads the results once through row
 * handlers. The header sets up one oscillation detector per station from its Qo and QMAX, each row
 * feeds the detectors times and discharges as scaled integers, and flags for non-finite values and
 * negative depths build up. Each check appends through Add, so the reasons keep the checks' order.
 */
#include "study/suspect_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "companion/results_reader.h"
#include "companion/summary_csv.h"
#include "companion/wave_events.h"
#include "report_tables/header_fields.h"
#include "study/row_check.h"
#include "study/run_status.h"

namespace floodwave::study {
namespace {

// The separator goes only between reasons, so an empty string still means no reason at all.
void Add(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

std::string Shown(double value) { return Shortest(static_cast<float>(value)); }

// Seconds as the results file prints its times, without trailing zeros.
std::string Seconds(double seconds) {
  char text[64];
  // Two decimals, then trailing zeros and a bare point are cut: 5820.00 becomes "5820" and 12.50
  // becomes "12.5". Trimming stops at the point, so the integer's own zeros stay.
  std::snprintf(text, sizeof text, "%.2f", seconds);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

std::string Oscillating(double from_s, int station) {
  return "oscillating from " + Seconds(from_s) + " s at station " + std::to_string(station);
}

// A printed value in units of 10^-want, as floodwave-plot's summary takes
// it, so that both find the oscillation on the same numbers.
std::optional<std::int64_t> Scaled(const companion::FieldValue& v, int want) {
  // `scaled` counts units of 10^-decimals, and each missing decimal multiplies it by ten: 12.5
  // printed with one decimal (125) becomes 12500 for want 3. A value printed finer than `want`, or
  // not known, gives nothing rather than a rounded number.
  if (!v.known() || v.decimals > want) return std::nullopt;
  std::int64_t s = v.scaled;
  for (int d = v.decimals; d < want; ++d) s *= 10;
  return s;
}

// Where the summary beside a removed results file found the oscillation
// first (a status recorded before the results check looked for it).
std::string SummaryOscillation(const std::filesystem::path& summary) {
  std::ifstream in(summary, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string problem;
  const auto lines = companion::ReadSummaryCsv(text.str(), problem);
  // A summary that cannot be read adds no reason.
  if (!lines) return "";
  std::optional<std::pair<double, int>> first;
  for (const companion::SummaryCells& cells : *lines) {
    const std::string& from = cells[companion::IndexOf(companion::SummaryColumn::kOscillatingFrom)];
    const std::string& station = cells[companion::IndexOf(companion::SummaryColumn::kStation)];
    if (from.empty()) continue;
    char* end = nullptr;
    const double s = std::strtod(from.c_str(), &end);
    // Only a cell that is wholly a number counts; empty or partly numeric cells are passed over.
    if (end == from.c_str() || *end != '\0') continue;
    // The earliest time wins; on equal times the line read first stays.
    if (!first || s < first->first) first = {s, std::atoi(station.c_str())};
  }
  return first ? Oscillating(first->first, first->second) : "";
}

// What the status beside a removed results file recorded of its check.
std::optional<std::string> RecordedCheck(const std::filesystem::path& results) {
  std::error_code ec;
  // While the results file exists its own check is wanted, so nothing is taken from the status. An
  // error from exists() also reads as absent.
  if (std::filesystem::exists(results, ec)) return std::nullopt;
  std::ifstream in(results.parent_path() / kStatusName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<RunStatus> status = ParseStatus(text.str());
  // No status, or one without a recorded check, leaves the caller to check the results path
  // itself.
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
  // A recorded check replaces reading the file, which is no longer there.
  const std::string found = recorded ? *recorded : ResultsSuspectReason(results);
  if (!found.empty()) Add(reasons, found);
  // Only a recorded check without an oscillation gets the summary's oscillation added; a check
  // that already names one is not doubled.
  if (recorded && recorded->find("oscillating") == std::string::npos) {
    const std::string oscillation = SummaryOscillation(results.parent_path() / kSummaryName);
    if (!oscillation.empty()) Add(reasons, oscillation);
  }
  return reasons;
}

std::string ResultsSuspectReason(const std::filesystem::path& results) {
  std::string reasons;
  bool not_finite = false;
  bool negative_depth = false;
  // The oscillation in the discharges, on hundredths of a second and
  // thousandths of m3/s, station by station, as the summary finds it.
  std::array<std::optional<companion::OscillationDetector>, 3> swings;
  companion::RowHandlers handlers;
  handlers.on_header = [&swings](const companion::ResultsHeader& header) {
    // Both are wanted in thousandths of m3/s. Without either there are no detectors, and the
    // oscillation is not looked for.
    const auto Qo = Scaled(header[header_fields::kFieldQo], 3);
    const auto QMAX = Scaled(header[header_fields::kFieldQMAX], 3);
    if (!Qo || !QMAX) return;
    for (auto& detector : swings) {
      detector.emplace(companion::LeastSwing(static_cast<double>(*Qo), static_cast<double>(*QMAX)));
    }
  };
  handlers.on_row = [&](const companion::Row& row) {
    const std::optional<std::int64_t> t = Scaled(row.time, 2);
    for (int station = 1; station <= 3; ++station) {
      auto& detector = swings[static_cast<std::size_t>(station - 1)];
      if (!detector) continue;
      const std::optional<std::int64_t> q = Scaled(row.Q(station), 3);
      // A row lacking either number is reported to the detector as skipped instead of being fed to
      // it.
      if (q && t) {
        detector->Add(static_cast<double>(*t), static_cast<double>(*q));
      } else {
        detector->Skip();
      }
    }
    not_finite = not_finite || row.time.kind == companion::FieldValue::Kind::kNotFinite;
    for (const companion::FieldValue& value : row.values) {
      not_finite = not_finite || value.kind == companion::FieldValue::Kind::kNotFinite;
    }
    for (int station = 1; station <= 3; ++station) {
      // Unknown depths are ignored; only a known scaled depth below zero counts.
      negative_depth = negative_depth || (row.H(station).known() && row.H(station).scaled < 0);
    }
  };
  companion::ReadResultsFile(results.string(), handlers);
  if (not_finite) Add(reasons, "non-finite values in the results");
  if (negative_depth) Add(reasons, "negative depth in the results");
  // The station where it shows first; the upstream one of two at once.
  std::optional<std::pair<double, int>> first;
  for (int station = 1; station <= 3; ++station) {
    const auto& detector = swings[static_cast<std::size_t>(station - 1)];
    if (!detector || !detector->first()) continue;
    if (!first || *detector->first() < first->first) first = {*detector->first(), station};
  }
  // Times are in hundredths, so 582000 becomes 5820 seconds, printed "5820".
  if (first) Add(reasons, Oscillating(first->first / 100, first->second));
  return reasons;
}

}  // namespace floodwave::study
