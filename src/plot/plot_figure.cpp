#include "plot/plot_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "drawing/scale.h"
#include "drawing/svg_writer.h"

namespace floodwave::plot {
namespace {

using drawing::LinearScale;
using drawing::NiceTicks;
using drawing::SvgWriter;
using drawing::TickRange;
using drawing::Ticks;
using drawing::TrimNumber;
using header_fields::Field;
namespace hf = header_fields;

// ---------------------------------------------------------------- layout
constexpr double kWidth = 1000;
constexpr double kLeft = 86;     // room for the tick labels and the axis titles
constexpr double kRight = 970;
constexpr double kPanelHeight = 190;
constexpr double kPanelGap = 22;
constexpr double kLegendRow = 20;
constexpr int kTimeBins = 10;    // most intervals on the time axis
constexpr int kValueBins = 5;    // on each value axis
constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

// Colour-blind-safe colours for the three stations; the runs differ by
// their dash pattern.
constexpr std::array<const char*, 3> kStationColours = {"#0072B2", "#D55E00", "#009E73"};
constexpr std::array<const char*, 4> kRunDashes = {"", "9 4", "2 3", "12 3 3 3"};

struct Panel {
  const char* title;
  int quantity;  // 0 Q, 1 H, 2 U
};
constexpr std::array<Panel, 3> kPanels = {{{"discharge (m³/s)", 0}, {"depth (m)", 1}, {"velocity (m/s)", 2}}};

std::string Dash(std::size_t run) { return kRunDashes[run % kRunDashes.size()]; }

// "B = 10 m, m = 2, ..." with the values as the page prints them.
std::string ChannelLine(const ResultsHeader& h) {
  auto v = [&](Field f) { return h[f].known() ? TrimNumber(h[f].text) : std::string("?"); };
  return "B = " + v(hf::kFieldB) + " m, m = " + v(hf::kFieldm) + ", Jf = " + v(hf::kFieldJf) +
         ", n = " + v(hf::kFieldn) + ", hn = " + v(hf::kFieldhn) + " m, LT = " + v(hf::kFieldLT) +
         " m, DT = " + v(hf::kFieldDT) + " s";
}

std::string StationLabel(const ResultsHeader& h, int k) {
  const std::optional<int> node = h.Node(k);
  const FieldValue& x = h.Distance(k);
  return "node " + (node ? std::to_string(*node) : std::string("?")) + ", x = " +
         (x.known() ? TrimNumber(x.text) : std::string("?")) + " m";
}

std::optional<std::vector<Point>> Inflow(const ResultsHeader& h, double t_end) {
  const auto Qo = h.Value(hf::kFieldQo), QMAX = h.Value(hf::kFieldQMAX);
  const auto t1 = h.Value(hf::kFieldTPEAK), t2 = h.Value(hf::kFieldTDECAY);
  if (!Qo || !QMAX || !t1 || !t2) return std::nullopt;
  std::vector<Point> p = {{0, *Qo}, {*t1, *QMAX}, {*t1 + *t2, *Qo}};
  if (t_end > p.back().t) p.push_back({t_end, *Qo});
  return p;
}

// Data points (time, value) placed on the drawing.
std::vector<drawing::Point> Placed(const std::vector<Point>& line, const LinearScale& x,
                                   const LinearScale& y) {
  std::vector<drawing::Point> placed;
  placed.reserve(line.size());
  for (const Point& pt : line) placed.push_back({x(pt.t), y(pt.v)});
  return placed;
}

}  // namespace

std::string DrawFigure(std::span<const PlottedRun> runs, std::vector<std::string>& notes) {
  // ------------------------------------------------------------ ranges
  double t_end = 0;
  for (const PlottedRun& r : runs) {
    if (auto tmax = r.header->Value(hf::kFieldTMAX)) t_end = std::max(t_end, *tmax);
    if (r.last_time) t_end = std::max(t_end, *r.last_time);
  }
  if (!(t_end > 0)) t_end = 1;
  std::array<double, 3> low{}, high{};
  std::array<bool, 3> any{};
  auto widen = [&](int q, double v) {
    if (!std::isfinite(v)) return;
    if (!any[q]) low[q] = high[q] = v;
    low[q] = std::min(low[q], v);
    high[q] = std::max(high[q], v);
    any[q] = true;
  };
  for (const PlottedRun& r : runs) {
    for (int s = 0; s < kSeriesPerRun; ++s) {
      if (auto p = r.data->Lowest(s)) widen(s % 3, p->v);
      if (auto p = r.data->Highest(s)) widen(s % 3, p->v);
    }
    if (auto inflow = Inflow(*r.header, t_end)) {
      for (const Point& p : *inflow) widen(0, p.v);
    } else {
      notes.push_back(r.name + ": the inflow hydrograph is not drawn: the header page does not give Qo, t', QMAX and t''");
    }
    for (int k = 1; k <= 3; ++k) {
      if (!r.header->Distance(k).known()) {
        notes.push_back(r.name + ": the distance of station " + std::to_string(k) +
                        " is not given by the header page");
      }
    }
  }

  // ------------------------------------------------------------ geometry
  const double subtitle_lines = static_cast<double>(runs.size());
  const double top = 44 + 18 * subtitle_lines + 22;
  const double panels_bottom = top + 3 * kPanelHeight + 2 * kPanelGap;
  const double legend_top = panels_bottom + 58;
  const double height = legend_top + kLegendRow * (static_cast<double>(runs.size()) + 1) + 10;

  const Ticks time_ticks = NiceTicks(0, t_end, kTimeBins, TickRange::kInside);
  const LinearScale x{0, t_end, kLeft, kRight};

  SvgWriter svg(kWidth, height);
  svg.Open("g", {{"font-family", kFont}, {"font-size", "13"}, {"fill", "#000"}});
  svg.Rect(0, 0, kWidth, height, {{"fill", "#fff"}});

  // ------------------------------------------------------------ title
  std::string title = "Flood wave hydrographs";
  if (runs.size() == 1) title += ": " + runs[0].name;
  svg.Text(kLeft, 26, title, {{"font-size", "17"}, {"font-weight", "bold"}});
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string line = ChannelLine(*runs[i].header);
    if (runs.size() > 1) line = runs[i].name + ": " + line;
    svg.Text(kLeft, 48 + 18 * static_cast<double>(i), line);
  }

  // ------------------------------------------------------------ panels
  for (std::size_t p = 0; p < kPanels.size(); ++p) {
    const int q = kPanels[p].quantity;
    const double y0 = top + static_cast<double>(p) * (kPanelHeight + kPanelGap);
    const double y1 = y0 + kPanelHeight;
    const Ticks ticks = any[q] ? NiceTicks(low[q], high[q], kValueBins, TickRange::kCover)
                               : NiceTicks(0, 1, kValueBins, TickRange::kCover);
    const LinearScale y{ticks.Low(), ticks.High(), y1, y0};
    const std::string clip = "panel" + std::to_string(p);

    svg.Open("clipPath", {{"id", clip}});
    svg.Rect(kLeft - 4, y0 - 4, kRight - kLeft + 8, kPanelHeight + 8);
    svg.Close("clipPath");

    // Grid, ticks and labels.
    for (int i = 0; i < ticks.count; ++i) {
      const double yy = y(ticks.Value(i));
      svg.Line(kLeft, yy, kRight, yy, {{"stroke", "#ddd"}, {"stroke-width", "1"}});
      svg.Line(kLeft - 5, yy, kLeft, yy, {{"stroke", "#000"}});
      svg.Text(kLeft - 8, yy + 4.5, TickLabel(ticks, i), {{"text-anchor", "end"}});
    }
    for (int i = 0; i < time_ticks.count; ++i) {
      const double xx = x(time_ticks.Value(i));
      svg.Line(xx, y0, xx, y1, {{"stroke", "#ddd"}, {"stroke-width", "1"}});
      svg.Line(xx, y1, xx, y1 + 5, {{"stroke", "#000"}});
      if (p + 1 == kPanels.size()) {
        svg.Text(xx, y1 + 20, TickLabel(time_ticks, i), {{"text-anchor", "middle"}});
      }
    }
    svg.Rect(kLeft, y0, kRight - kLeft, kPanelHeight,
             {{"fill", "none"}, {"stroke", "#000"}, {"stroke-width", "1"}});
    const double mid = (y0 + y1) / 2;
    svg.Text(20, mid, kPanels[p].title,
             {{"text-anchor", "middle"}, {"transform", "rotate(-90 20 " + SvgWriter::Number(mid) + ")"}});

    svg.Open("g", {{"clip-path", "url(#" + clip + ")"}, {"fill", "none"}, {"stroke-linejoin", "round"}});
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
      for (int k = 0; k < 3; ++k) {
        const char* colour = kStationColours[static_cast<std::size_t>(k)];
        for (const std::vector<Point>& data : runs[ri].data->Lines(3 * k + q)) {
          const std::vector<drawing::Point> line = Placed(data, x, y);
          if (line.size() == 1) {
            // A lone row (a run stopped at its first step) as a dot.
            svg.Circle(line[0].x, line[0].y, 3.5, {{"fill", colour}, {"stroke", "none"}});
            continue;
          }
          const std::string dash = Dash(ri);
          if (dash.empty()) {
            svg.Polyline(line, {{"stroke", colour}, {"stroke-width", "1.8"}});
          } else {
            svg.Polyline(line, {{"stroke", colour}, {"stroke-width", "1.8"}, {"stroke-dasharray", dash}});
          }
        }
      }
    }
    // The inflow over the stations: at node 1 the discharge is the inflow
    // itself, and the dashes still show on it.
    if (q == 0) {
      for (const PlottedRun& r : runs) {
        if (auto inflow = Inflow(*r.header, t_end)) {
          svg.Polyline(Placed(*inflow, x, y), {{"stroke", "#555"}, {"stroke-width", "1.3"}, {"stroke-dasharray", "6 4"}});
        }
      }
    }
    svg.Close("g");
  }
  svg.Text((kLeft + kRight) / 2, panels_bottom + 40, "time (s)", {{"text-anchor", "middle"}});

  // ------------------------------------------------------------ how each run ended
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const PlottedRun& r = runs[ri];
    if (!r.last_time) continue;
    const double xx = x(*r.last_time);
    const bool normal = r.ending == Ending::kNormal;
    const char* colour = normal ? "#444" : "#C00000";
    svg.Line(xx, top, xx, panels_bottom, {{"stroke", colour}, {"stroke-width", "1.2"}, {"stroke-dasharray", "3 3"}});
    std::string label = std::string(EndingText(r.ending));
    label += normal ? ", T = " : " after T = ";
    label += r.last_time_text + " s";
    if (runs.size() > 1) label = r.name + ": " + label;
    // Beside the line, on the side with room.
    const bool left = xx > (kLeft + kRight) / 2;
    svg.Text(left ? xx - 6 : xx + 6, top + 16 + 16 * static_cast<double>(ri), label,
             {{"text-anchor", left ? "end" : "start"}, {"fill", colour}, {"font-weight", "bold"}});
  }

  // ------------------------------------------------------------ legend
  double ly = legend_top;
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const PlottedRun& r = runs[ri];
    double lx = kLeft;
    if (runs.size() > 1) {
      svg.Text(lx, ly + 4.5, r.name + ":", {{"font-weight", "bold"}});
      lx += 200;
    }
    for (int k = 1; k <= 3; ++k) {
      const std::string dash = Dash(ri);
      const char* colour = kStationColours[static_cast<std::size_t>(k - 1)];
      if (dash.empty()) {
        svg.Line(lx, ly, lx + 30, ly, {{"stroke", colour}, {"stroke-width", "2.5"}});
      } else {
        svg.Line(lx, ly, lx + 30, ly, {{"stroke", colour}, {"stroke-width", "2.5"}, {"stroke-dasharray", dash}});
      }
      // With several files each has its row of the legend, and the
      // entries drop "station k" to fit beside the file's name.
      const std::string label = StationLabel(*r.header, k);
      svg.Text(lx + 36, ly + 4.5, runs.size() > 1 ? label : "station " + std::to_string(k) + ": " + label);
      lx += runs.size() > 1 ? 220 : 250;
    }
    ly += kLegendRow;
  }
  svg.Line(kLeft, ly, kLeft + 30, ly, {{"stroke", "#555"}, {"stroke-width", "1.5"}, {"stroke-dasharray", "6 4"}});
  svg.Text(kLeft + 36, ly + 4.5, "inflow hydrograph given in the header (Q0, t', QMAX, t'')");

  svg.Close("g");
  return svg.Finish();
}

}  // namespace floodwave::plot
