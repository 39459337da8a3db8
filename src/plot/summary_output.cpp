#include "plot/summary_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "plot/csv_writer.h"

namespace floodwave::plot {
namespace {

std::string Fixed(const std::optional<double>& v, int decimals) {
  if (!v) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *v == 0 ? 0.0 : *v);
  return text;
}

std::string Node(const std::optional<int>& node) { return node ? std::to_string(*node) : std::string(); }

struct Column {
  const char* heading;
  const char* unit;
};

// The figures of one station in column order, shared by the CSV and the
// table; empty where not known or not applicable.
std::vector<std::string> Figures(const RunSummary& run, const StationSummary& st) {
  return {std::to_string(st.station),
          Node(st.node),
          st.distance,
          st.peak_q,
          st.peak_time,
          st.max_depth,
          st.max_velocity,
          Fixed(st.attenuation_qmax_pct, 2),
          Fixed(st.attenuation_first_pct, 2),
          Fixed(st.lag_s, 2),
          Fixed(st.peak_celerity_ms, 3),
          Fixed(run.kinematic_celerity_ms, 3),
          Fixed(run.dynamic_plus_ms, 3),
          Fixed(run.dynamic_minus_ms, 3),
          Fixed(st.volume_m3, 1),
          Fixed(st.flood_volume_m3, 1),
          Fixed(st.continuity_pct, 2)};
}

// The station part of the table: the first eleven figures and the volumes.
constexpr std::array<Column, 14> kTableColumns = {{{"station", ""},
                                                   {"node", ""},
                                                   {"x", "m"},
                                                   {"peak Q", "m3/s"},
                                                   {"at T", "s"},
                                                   {"max H", "m"},
                                                   {"max U", "m/s"},
                                                   {"atten. QMAX", "%"},
                                                   {"atten. st.1", "%"},
                                                   {"lag", "s"},
                                                   {"celerity", "m/s"},
                                                   {"volume", "m3"},
                                                   {"flood volume", "m3"},
                                                   {"continuity", "%"}}};
constexpr std::array<int, 14> kTableFigures = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16};

}  // namespace

std::string SummaryCsvHeader() {
  return "file,station,node,distance_m,peak_discharge_m3s,peak_time_s,max_depth_m,max_velocity_ms,"
         "attenuation_qmax_pct,attenuation_first_pct,lag_s,peak_celerity_ms,kinematic_celerity_ms,"
         "dynamic_celerity_plus_ms,dynamic_celerity_minus_ms,volume_m3,flood_volume_m3,continuity_pct,"
         "ending,last_time_s";
}

std::string SummaryCsvRows(const RunSummary& run) {
  std::string out;
  for (const StationSummary& st : run.stations) {
    out += CsvCell(run.file);
    for (const std::string& f : Figures(run, st)) {
      out += ',';
      out += f;
    }
    out += ',';
    out += EndingName(run.ending);
    out += ',';
    out += run.last_time;
    out += '\n';
  }
  return out;
}

std::string SummaryTable(const RunSummary& run) {
  std::string out = run.file + ": " + std::string(EndingText(run.ending));
  out += run.last_time.empty() ? std::string(", time of the last row not given")
                               : (run.ending == Ending::kNormal ? ", last row at T = " : " after T = ") +
                                     run.last_time + " s";
  out += " (" + std::to_string(run.rows) + (run.rows == 1 ? " row)\n" : " rows)\n");

  std::vector<std::array<std::string, kTableColumns.size()>> cells;
  std::array<std::string, kTableColumns.size()> heading, unit;
  for (std::size_t c = 0; c < kTableColumns.size(); ++c) {
    heading[c] = kTableColumns[c].heading;
    unit[c] = kTableColumns[c].unit;
  }
  cells.push_back(heading);
  cells.push_back(unit);
  for (const StationSummary& st : run.stations) {
    const std::vector<std::string> f = Figures(run, st);
    std::array<std::string, kTableColumns.size()> line;
    for (std::size_t c = 0; c < kTableColumns.size(); ++c) {
      const std::string& v = f[static_cast<std::size_t>(kTableFigures[c])];
      line[c] = v.empty() ? "-" : v;
    }
    cells.push_back(line);
  }
  std::array<std::size_t, kTableColumns.size()> width{};
  for (const auto& line : cells) {
    for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  }
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      text += std::string(width[c] - line[c].size() + (c == 0 ? 0 : 2), ' ');
      text += line[c];
    }
    out += text + "\n";
  }
  auto shown = [](const std::optional<double>& v) { return v ? Fixed(v, 3) + " m/s" : std::string("-"); };
  out += "celerities of the initial uniform flow: kinematic dQ/dA at hn " + shown(run.kinematic_celerity_ms) +
         ", dynamic U0 + C0 " + shown(run.dynamic_plus_ms) + ", U0 - C0 " + shown(run.dynamic_minus_ms) + "\n";
  if (!run.stations[0].continuity_pct) {
    out += "continuity: not computed (the wave had not passed every station by the last row, or rows have gaps)\n";
  }
  return out;
}

}  // namespace floodwave::plot
