#include "study/study_figure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "study/csv_fields.h"
#include "study/nice_scale.h"
#include "study/run_status.h"
#include "study/summary_columns.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;

// ---- Geometry (pixels) ----
constexpr int kPanelWidth = 230;   // plot area of one panel
constexpr int kPanelHeight = 120;
constexpr int kCell = 3;           // one marker's cell
constexpr int kLeft = 175;         // room for the figure names and the y labels
constexpr int kColumnGap = 60;     // y labels of the next column
constexpr int kTop = 92;           // title, legend, parameter names
constexpr int kRowGap = 48;        // x labels and the strip of runs without result
constexpr int kStrip = 14;         // the strip under the x axis
constexpr int kCellsX = kPanelWidth / kCell;
constexpr int kCellsY = kPanelHeight / kCell;

constexpr std::array<const char*, 3> kStationColours = {"#1f77b4", "#d62728", "#2ca02c"};

// The summary figures drawn and their units, as they are named in study.csv.
constexpr std::size_t kFigures = kSummaryColumns.size() - kFirstFigure;

std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  bool Varies() const { return min < max; }
  bool Empty() const { return !(min <= max); }
};

struct Columns {
  std::vector<std::size_t> parameter;  // index in study.csv of each parameter
  std::size_t ending = 0;
  std::size_t station = 0;
  std::array<std::size_t, kFigures> figure{};
};

std::optional<Columns> FindColumns(const std::vector<std::string>& header,
                                   const std::vector<std::string>& parameters) {
  const auto find = [&header](std::string_view name) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (header[k] == name) return k;
    }
    return std::nullopt;
  };
  Columns columns;
  for (const std::string& name : parameters) {
    const auto k = find(name);
    if (!k) return std::nullopt;
    columns.parameter.push_back(*k);
  }
  const auto ending = find("ending");
  const auto station = find("station");
  if (!ending || !station) return std::nullopt;
  columns.ending = *ending;
  columns.station = *station;
  for (std::size_t f = 0; f < kFigures; ++f) {
    const auto k = find(kSummaryColumns[kFirstFigure + f]);
    if (!k) return std::nullopt;
    columns.figure[f] = *k;
  }
  return columns;
}

// Kinds of marks: a point per station, full (normal end) or open (stopped by
// a run check); a cross under the axis for a run without result.
enum Mark : std::uint8_t {
  kFull1 = 1, kFull2 = 2, kFull3 = 4, kOpen1 = 8, kOpen2 = 16, kOpen3 = 32,
};
enum StripMark : std::uint8_t { kNoResult = 1, kRefused = 2 };

struct Panel {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kCellsX * kCellsY, 0);
  std::vector<std::uint8_t> strip = std::vector<std::uint8_t>(kCellsX, 0);
};

int CellOf(double value, const NiceScale& scale, int cells) {
  const double t = (value - scale.lo) / (scale.hi - scale.lo);
  const int cell = static_cast<int>(std::floor(std::clamp(t, 0.0, 1.0) * cells));
  return std::min(cell, cells - 1);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// "peak_discharge_m3s" as "peak discharge" and "m3/s".
struct FigureName {
  std::string what;
  std::string unit;
};

FigureName NameOfFigure(std::string_view column) {
  constexpr std::pair<std::string_view, std::string_view> units[] = {
      {"_m3s", "m3/s"}, {"_ms", "m/s"}, {"_m3", "m3"}, {"_pct", "%"}, {"_m", "m"}, {"_s", "s"}};
  FigureName name{std::string(column), ""};
  for (const auto& [suffix, unit] : units) {
    if (column.ends_with(suffix)) {
      name.what = std::string(column.substr(0, column.size() - suffix.size()));
      name.unit = std::string(unit);
      break;
    }
  }
  for (char& c : name.what) {
    if (c == '_') c = ' ';
  }
  return name;
}

std::string Px(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

bool DrawStudy(const fs::path& study_csv, const fs::path& svg,
               const std::vector<std::string>& parameters, std::ostream& err) {
  // ---- Pass 1: the ranges ----
  std::ifstream in(study_csv, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) {
    err << "floodwave-study: " << study_csv.string() << ": cannot be read\n";
    return false;
  }
  const std::vector<std::string> header = SplitCsvLine(line).fields;
  const std::optional<Columns> columns = FindColumns(header, parameters);
  if (!columns) {
    err << "floodwave-study: " << study_csv.string() << ":1: not a study's table\n";
    return false;
  }
  std::vector<Range> x(parameters.size());
  std::array<Range, kFigures> y{};
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCsvLine(line).fields;
    if (cells.size() != header.size()) continue;
    // A value only a refused row holds is no value of the study.
    if (cells[columns->ending] != NameOf(Outcome::kRefused)) {
      for (std::size_t p = 0; p < parameters.size(); ++p) {
        if (auto v = Number(cells[columns->parameter[p]])) x[p].Add(*v);
      }
    }
    for (std::size_t f = 0; f < kFigures; ++f) {
      if (auto v = Number(cells[columns->figure[f]])) y[f].Add(*v);
    }
  }
  std::vector<std::size_t> varied;
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    if (x[p].Varies()) varied.push_back(p);
  }
  std::vector<NiceScale> xs;
  for (const std::size_t p : varied) xs.push_back(MakeNiceScale(x[p].min, x[p].max));
  // Figures no run gives (the summary left them unknown) get no row.
  std::vector<std::size_t> figures;
  std::string without;
  for (std::size_t f = 0; f < kFigures; ++f) {
    if (!y[f].Empty()) {
      figures.push_back(f);
    } else {
      without += (without.empty() ? "" : ", ") + std::string(kSummaryColumns[kFirstFigure + f]);
    }
  }
  std::array<NiceScale, kFigures> ys;
  for (const std::size_t f : figures) ys[f] = MakeNiceScale(y[f].min, y[f].max);

  // ---- Pass 2: the points, into cells ----
  std::vector<Panel> panels(varied.size() * figures.size());
  in.clear();
  in.seekg(0);
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCsvLine(line).fields;
    if (cells.size() != header.size()) continue;
    const std::string& ending = cells[columns->ending];
    const bool normal = ending == NameOf(Outcome::kNormal);
    const bool stopped = ending == NameOf(Outcome::kDepth) ||
                         ending == NameOf(Outcome::kCourant) ||
                         ending == NameOf(Outcome::kTimeStepTooSmall);
    const std::optional<double> station = Number(cells[columns->station]);
    for (std::size_t c = 0; c < varied.size(); ++c) {
      const std::optional<double> v = Number(cells[columns->parameter[varied[c]]]);
      if (!v) continue;
      if (*v < xs[c].lo || *v > xs[c].hi) continue;  // a refused row's value beyond the study
      const int cx = CellOf(*v, xs[c], kCellsX);
      for (std::size_t r = 0; r < figures.size(); ++r) {
        const std::size_t f = figures[r];
        Panel& panel = panels[r * varied.size() + c];
        if (!normal && !stopped) {
          panel.strip[cx] |= ending == NameOf(Outcome::kRefused) ? kRefused : kNoResult;
          continue;
        }
        const std::optional<double> w = Number(cells[columns->figure[f]]);
        if (!w || !station || *station < 1 || *station > 3) continue;
        const int s = static_cast<int>(*station) - 1;
        const int cy = CellOf(*w, ys[f], kCellsY);
        panel.cells[cy * kCellsX + cx] |= static_cast<std::uint8_t>((normal ? kFull1 : kOpen1) << s);
      }
    }
  }

  // ---- The SVG ----
  const int columns_count = std::max<int>(1, static_cast<int>(varied.size()));
  const int width = kLeft + columns_count * (kPanelWidth + kColumnGap) + 20;
  const int height = kTop + static_cast<int>(figures.size()) * (kPanelHeight + kRowGap) + 30;
  const fs::path partial = svg.string() + ".part";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height
      << "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"10\" y=\"20\" font-size=\"15\" font-weight=\"bold\">floodwave study: "
      << "each summary figure against each varied parameter</text>\n";
  // Legend.
  int lx = 10;
  for (int s = 0; s < 3; ++s) {
    out << "<circle cx=\"" << lx + 5 << "\" cy=\"38\" r=\"3\" fill=\"" << kStationColours[s]
        << "\"/><text x=\"" << lx + 12 << "\" y=\"42\">station " << s + 1 << "</text>\n";
    lx += 80;
  }
  out << "<circle cx=\"" << lx + 5 << "\" cy=\"38\" r=\"3\" fill=\"none\" stroke=\"black\"/>"
      << "<text x=\"" << lx + 12 << "\" y=\"42\">stopped by a run check (open)</text>\n";
  lx += 200;
  out << "<text x=\"" << lx << "\" y=\"42\" fill=\"#c00000\" font-weight=\"bold\">\u00d7</text>"
      << "<text x=\"" << lx + 12 << "\" y=\"42\">failed, interrupted or not run</text>\n";
  lx += 190;
  out << "<text x=\"" << lx << "\" y=\"42\" fill=\"#888888\" font-weight=\"bold\">\u00d7</text>"
      << "<text x=\"" << lx + 12 << "\" y=\"42\">refused row</text>\n";
  if (varied.empty()) {
    out << "<text x=\"10\" y=\"70\">No parameter takes more than one value: nothing to draw "
        << "against.</text>\n";
  }
  for (std::size_t c = 0; c < varied.size(); ++c) {
    const int x0 = kLeft + static_cast<int>(c) * (kPanelWidth + kColumnGap);
    out << "<text x=\"" << x0 + kPanelWidth / 2 << "\" y=\"" << kTop - 14
        << "\" text-anchor=\"middle\" font-size=\"13\" font-weight=\"bold\">"
        << Escaped(parameters[varied[c]]) << "</text>\n";
  }
  if (!without.empty()) {
    out << "<text x=\"10\" y=\"" << height - 12 << "\">No run gives: " << Escaped(without)
        << ".</text>\n";
  }
  for (std::size_t r = 0; r < figures.size(); ++r) {
    const std::size_t f = figures[r];
    const int y0 = kTop + static_cast<int>(r) * (kPanelHeight + kRowGap);
    const FigureName name = NameOfFigure(kSummaryColumns[kFirstFigure + f]);
    out << "<text x=\"10\" y=\"" << y0 + kPanelHeight / 2 << "\" font-size=\"12\">"
        << Escaped(name.what) << "</text><text x=\"10\" y=\"" << y0 + kPanelHeight / 2 + 15
        << "\" font-size=\"12\">(" << Escaped(name.unit) << ")</text>\n";
    for (std::size_t c = 0; c < varied.size(); ++c) {
      const int x0 = kLeft + static_cast<int>(c) * (kPanelWidth + kColumnGap);
      const NiceScale& sx = xs[c];
      const NiceScale& sy = ys[f];
      const auto px = [&](double v) { return x0 + (v - sx.lo) / (sx.hi - sx.lo) * kPanelWidth; };
      const auto py = [&](double v) {
        return y0 + kPanelHeight - (v - sy.lo) / (sy.hi - sy.lo) * kPanelHeight;
      };
      out << "<g>\n<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << kPanelWidth
          << "\" height=\"" << kPanelHeight << "\" fill=\"none\" stroke=\"#444444\"/>\n";
      for (const double t : sx.ticks) {
        out << "<line x1=\"" << Px(px(t)) << "\" y1=\"" << y0 << "\" x2=\"" << Px(px(t))
            << "\" y2=\"" << y0 + kPanelHeight << "\" stroke=\"#e0e0e0\"/>"
            << "<text x=\"" << Px(px(t)) << "\" y=\"" << y0 + kPanelHeight + kStrip + 12
            << "\" text-anchor=\"middle\">" << TickLabel(t, sx.step) << "</text>\n";
      }
      for (const double t : sy.ticks) {
        out << "<line x1=\"" << x0 << "\" y1=\"" << Px(py(t)) << "\" x2=\"" << x0 + kPanelWidth
            << "\" y2=\"" << Px(py(t)) << "\" stroke=\"#e0e0e0\"/>"
            << "<text x=\"" << x0 - 4 << "\" y=\"" << Px(py(t) + 4)
            << "\" text-anchor=\"end\">" << TickLabel(t, sy.step) << "</text>\n";
      }
      const Panel& panel = panels[r * varied.size() + c];
      for (int cy = 0; cy < kCellsY; ++cy) {
        for (int cx = 0; cx < kCellsX; ++cx) {
          const std::uint8_t marks = panel.cells[cy * kCellsX + cx];
          if (marks == 0) continue;
          const double cxp = x0 + (cx + 0.5) * kCell;
          const double cyp = y0 + kPanelHeight - (cy + 0.5) * kCell;
          for (int s = 0; s < 3; ++s) {
            if (marks & (kFull1 << s)) {
              out << "<circle cx=\"" << Px(cxp) << "\" cy=\"" << Px(cyp) << "\" r=\"2.2\" fill=\""
                  << kStationColours[s] << "\"/>\n";
            }
            if (marks & (kOpen1 << s)) {
              out << "<circle cx=\"" << Px(cxp) << "\" cy=\"" << Px(cyp)
                  << "\" r=\"2.6\" fill=\"none\" stroke=\"" << kStationColours[s] << "\"/>\n";
            }
          }
        }
      }
      for (int cx = 0; cx < kCellsX; ++cx) {
        const std::uint8_t marks = panel.strip[cx];
        const double cxp = x0 + (cx + 0.5) * kCell;
        if (marks & kNoResult) {
          out << "<text x=\"" << Px(cxp) << "\" y=\"" << y0 + kPanelHeight + 11
              << "\" text-anchor=\"middle\" fill=\"#c00000\">\u00d7</text>\n";
        }
        if (marks & kRefused) {
          out << "<text x=\"" << Px(cxp) << "\" y=\"" << y0 + kPanelHeight + 11
              << "\" text-anchor=\"middle\" fill=\"#888888\">\u00d7</text>\n";
        }
      }
      out << "</g>\n";
    }
  }
  out << "</svg>\n";
  out.flush();
  if (!out) {
    err << "floodwave-study: " << partial.string() << ": cannot be written\n";
    return false;
  }
  out.close();
  std::error_code ec;
  fs::rename(partial, svg, ec);
  if (ec) {
    err << "floodwave-study: " << svg.string() << ": cannot be written: " << ec.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace floodwave::study
