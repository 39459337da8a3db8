#include "plot/plot_figure.h"
#include "plot/figure_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "companion/wave_events.h"
#include "drawing/scale.h"
#include "drawing/svg_writer.h"

namespace floodwave::plot {
namespace {

// A time in seconds with the results file's two decimals.
std::string SecondsText(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", t);
  return text;
}

using drawing::LinearScale;
using drawing::NiceTicks;
using drawing::SvgWriter;
using drawing::TickRange;
using drawing::Ticks;
using drawing::TrimNumber;
using header_fields::Field;
namespace hf = header_fields;

// ---------------------------------------------------------------- layout
constexpr double kPanelHeight = 190;
constexpr double kPanelGap = 22;
constexpr double kLegendRow = 20;
constexpr int kTimeBins = 10;  // most intervals on the time axis
constexpr int kValueBins = 5;  // on each value axis
constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

// Colour-blind-safe colours for the three stations, each in three shades;
// the files differ by their dash pattern first and, past the patterns, by
// the shade as well, and past those by ever longer dashes, so that no two
// files share a style however many there are.
constexpr std::array<std::array<const char*, 3>, 3> kStationShades = {{
    {"#0072B2", "#003F63", "#56B4E9"},
    {"#D55E00", "#8A3D00", "#F0A050"},
    {"#009E73", "#005A42", "#60D0A8"},
}};
constexpr std::array<const char*, 6> kRunDashes = {"", "9 4", "2 3", "12 3 3 3", "6 2 2 2 2 2", "16 5"};
constexpr std::size_t kNamedStyles = kRunDashes.size() * 3;

struct Panel {
  const char* title;
  int quantity;  // 0 Q, 1 H, 2 U
};
constexpr std::array<Panel, 3> kPanels = {{{"discharge (m³/s)", 0}, {"depth (m)", 1}, {"velocity (m/s)", 2}}};

}  // namespace

LineStyle RunStyle(std::size_t run, int station) {
  const auto& shades = kStationShades[static_cast<std::size_t>(station)];
  if (run < kNamedStyles) return {shades[run / kRunDashes.size()], kRunDashes[run % kRunDashes.size()]};
  return {shades[run % 3], std::to_string(18 + run - kNamedStyles) + " 3 2 3"};
}

void StyledPolyline(SvgWriter& svg, std::span<const drawing::Point> line, const LineStyle& style,
                    const char* width) {
  if (style.dash.empty()) {
    svg.Polyline(line, {{"stroke", style.colour}, {"stroke-width", width}});
  } else {
    svg.Polyline(line, {{"stroke", style.colour}, {"stroke-width", width}, {"stroke-dasharray", style.dash}});
  }
}

void StyledSwatch(SvgWriter& svg, double x, double y, const LineStyle& style) {
  if (style.dash.empty()) {
    svg.Line(x, y, x + 30, y, {{"stroke", style.colour}, {"stroke-width", "2.5"}});
  } else {
    svg.Line(x, y, x + 30, y,
             {{"stroke", style.colour}, {"stroke-width", "2.5"}, {"stroke-dasharray", style.dash}});
  }
}

// About how wide a label is drawn at 13 px: wide enough for digits, so that
// labels placed one after another by it never touch.
double TextWidth(std::string_view text, double size) {
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // code points, not bytes
  return static_cast<double>(chars) * size * 0.64;
}

// The channel's length as the page prints it or, where the page shows
// asterisks (10 km or more), NDIV times the printed DX: the length the
// stations' distances are measured on.
std::string Length(const companion::ResultsHeader& h) {
  const companion::FieldValue& LT = h[hf::kFieldLT];
  if (LT.known()) return TrimNumber(LT.text);
  const companion::FieldValue& steps = h[hf::kFieldSteps];
  const companion::FieldValue& DX = h[hf::kFieldDX];
  if (!steps.known() || !DX.known() || steps.decimals != 0 || steps.scaled < 1 || DX.scaled < 0 ||
      DX.decimals != 3 || steps.scaled > 1000000 || DX.scaled > 100000000) {
    return "?";
  }
  const std::int64_t scaled = steps.scaled * DX.scaled;  // thousandths of a metre
  std::string fraction = std::to_string(scaled % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return TrimNumber(std::to_string(scaled / 1000) + "." + fraction);
}

// "B = 10 m, m = 2, ..." with the values as the page prints them.
std::string ChannelLine(const companion::ResultsHeader& h) {
  auto v = [&](Field f) { return h[f].known() ? TrimNumber(h[f].text) : std::string("?"); };
  return "B = " + v(hf::kFieldB) + " m, m = " + v(hf::kFieldm) + ", Jf = " + v(hf::kFieldJf) +
         ", n = " + v(hf::kFieldn) + ", hn = " + v(hf::kFieldhn) + " m, LT = " + Length(h) +
         " m, DT = " + v(hf::kFieldDT) + " s";
}

std::string StationLabel(const companion::ResultsHeader& h, int k) {
  const std::optional<int> node = h.Node(k);
  const companion::FieldValue& x = h.Distance(k);
  return "node " + (node ? std::to_string(*node) : std::string("?")) +
         ", x = " + (x.known() ? TrimNumber(x.text) : std::string("?")) + " m";
}

namespace {

std::optional<std::vector<Point>> Inflow(const companion::ResultsHeader& h, double t_end) {
  const auto Qo = h.Value(hf::kFieldQo), QMAX = h.Value(hf::kFieldQMAX);
  const auto t1 = h.Value(hf::kFieldTPEAK), t2 = h.Value(hf::kFieldTDECAY);
  if (!Qo || !QMAX || !t1 || !t2) return std::nullopt;
  std::vector<Point> p = {{0, *Qo}, {*t1, *QMAX}, {*t1 + *t2, *Qo}};
  if (t_end > p.back().t) p.push_back({t_end, *Qo});
  return p;
}

// Data points (time, value) placed on the drawing.
std::vector<drawing::Point> Placed(const std::vector<Point>& line, double shift, const LinearScale& x,
                                   const LinearScale& y) {
  std::vector<drawing::Point> placed;
  placed.reserve(line.size());
  for (const Point& pt : line) placed.push_back({x(pt.t), y(pt.v + shift)});
  return placed;
}

}  // namespace

// The height of station k's bed above the bed at the downstream end,
// Jf * (LT - x), from the values the header page prints.
std::optional<double> BedAboveTheEnd(const companion::ResultsHeader& h, int k) {
  const std::optional<double> Jf = h.Value(hf::kFieldJf);
  const std::string LT = Length(h);
  const companion::FieldValue& x = h.Distance(k);
  if (!Jf || LT == "?" || !x.known()) return std::nullopt;
  return *Jf * (std::stod(LT) - x.value());
}

namespace {

// The inflow: black dashes on a white casing, so that they stay visible
// where they lie on station 1's line (at node 1 the two are the same).
void InflowLine(SvgWriter& svg, std::span<const drawing::Point> line) {
  svg.Polyline(line, {{"stroke", "#fff"}, {"stroke-width", "3.4"}, {"stroke-dasharray", "6 4"}});
  svg.Polyline(line, {{"stroke", "#000"}, {"stroke-width", "1.4"}, {"stroke-dasharray", "6 4"}});
}

// ---------------------------------------------------------------- peaks
struct Box {
  double left, right, top, bottom;
  bool Meets(const Box& b) const {
    return left < b.right && b.left < right && top < b.bottom && b.top < bottom;
  }
};

// Whether the segment from a to b passes through the box (clipped to it,
// as Liang and Barsky do).
bool Crosses(const Box& box, drawing::Point a, drawing::Point b) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  return true;
}

// Each station's peak in the discharge panel: a dot in the line's colour
// and "312.456 m³/s at 1234.00 s", the row as printed, beside it. Of the
// places around the dot the first that crosses no line of the panel, no
// other label and no edge is taken; where every place crosses something,
// the one crossing the fewest lines, with a white halo so that the line
// does not hide it. Overlaid files crowd the panel: there a label that
// finds no free place, or that says what a label at the same dot says
// already, is left out (the dot stays, the summary has the figures).
void MarkPeaks(SvgWriter& svg, std::span<const PlottedRun> runs,
               std::span<const std::vector<drawing::Point>> lines, const LinearScale& x, const LinearScale& y,
               double y0, double y1) {
  std::vector<Box> placed;
  std::vector<std::pair<drawing::Point, std::string>> labelled;
  const bool crowded = runs.size() > 1;
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    for (int k = 0; k < 3; ++k) {
      const std::optional<StationPeak>& peak = runs[ri].peaks[static_cast<std::size_t>(k)];
      if (!peak) continue;
      const double px = x(peak->t), py = y(peak->q);
      if (px < kLeft || px > kRight || py < y0 - 1 || py > y1 + 1) continue;  // outside the window
      placed.push_back({px - 5, px + 5, py - 5, py + 5});                     // the dot itself
    }
  }
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    for (int k = 0; k < 3; ++k) {
      const std::optional<StationPeak>& peak = runs[ri].peaks[static_cast<std::size_t>(k)];
      if (!peak) continue;
      const double px = x(peak->t), py = y(peak->q);
      if (px < kLeft || px > kRight || py < y0 - 1 || py > y1 + 1) continue;
      const LineStyle style = RunStyle(ri, k);
      svg.Circle(px, py, 4, {{"fill", style.colour}, {"stroke", "#fff"}, {"stroke-width", "1.2"}});
      const std::string label = peak->q_text + " m³/s at " + peak->t_text + " s";
      if (std::any_of(labelled.begin(), labelled.end(), [&](const auto& l) {
            return l.second == label && std::abs(l.first.x - px) < 1 && std::abs(l.first.y - py) < 1;
          })) {
        continue;
      }
      const double w = TextWidth(label, 11), h = 13;
      // Right, then left of the dot, at its height, then above it and below
      // it a row further off at a time, up to six rows.
      std::vector<double> lifts = {-h / 2};
      for (int row = 0; row < 6; ++row) {
        lifts.push_back(-(row + 1) * (h + 2) - 4);
        lifts.push_back(row * (h + 2) + 6);
      }
      std::vector<Box> candidates;
      for (const double lift : lifts) {
        for (const bool right : {true, false}) {
          const double left = right ? px + 8 : px - 8 - w;
          candidates.push_back({left, left + w, py + lift, py + lift + h});
        }
      }
      std::optional<Box> best;
      std::size_t best_crossings = 0;
      for (const Box& c : candidates) {
        if (c.left < kLeft + 2 || c.right > kRight - 2 || c.top < y0 + 2 || c.bottom > y1 - 2) continue;
        if (std::any_of(placed.begin(), placed.end(), [&](const Box& b) { return c.Meets(b); })) continue;
        std::size_t crossings = 0;
        for (const std::vector<drawing::Point>& line : lines) {
          for (std::size_t i = 1; i < line.size(); ++i) {
            if (Crosses(c, line[i - 1], line[i])) {
              ++crossings;
              break;
            }
          }
        }
        if (!best || crossings < best_crossings) {
          best = c;
          best_crossings = crossings;
        }
        if (crossings == 0) break;
      }
      if (crowded && (!best || best_crossings > 0)) continue;
      // Nowhere inside the panel: beside the dot, over whatever is there.
      const Box box = best ? *best : candidates[px + 8 + w > kRight ? 1 : 0];
      placed.push_back(box);
      labelled.push_back({{px, py}, label});
      svg.Text(box.left, box.bottom - 3, label,
               {{"font-size", "11"},
                {"fill", style.colour},
                {"stroke", "#fff"},
                {"stroke-width", "3"},
                {"stroke-linejoin", "round"},
                {"paint-order", "stroke"},
                {"class", "peak"}});
    }
  }
}

// ---------------------------------------------------------------- time axis
struct TimeAxis {
  std::vector<double> values;
  std::vector<std::string> labels;
  std::string title;
};

// In seconds up to two hours; beyond, in hours and minutes with ticks at
// round multiples of a minute, an hour or a day.
TimeAxis MakeTimeAxis(double from, double to) {
  TimeAxis axis;
  if (to - from <= 7200) {
    const Ticks ticks = NiceTicks(from, to, kTimeBins, TickRange::kInside);
    for (int i = 0; i < ticks.count; ++i) {
      axis.values.push_back(ticks.Value(i));
      axis.labels.push_back(TickLabel(ticks, i));
    }
    axis.title = "time (s)";
    return axis;
  }
  constexpr double kSteps[] = {600, 900, 1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};
  double step = 0;
  for (double candidate : kSteps) {
    if ((to - from) / candidate <= kTimeBins) {
      step = candidate;
      break;
    }
  }
  if (step == 0) step = 86400 * NiceTicks(0, (to - from) / 86400, kTimeBins, TickRange::kCover).step;
  for (double v = std::ceil(from / step) * step; v <= to; v += step) {
    axis.values.push_back(v);
    axis.labels.push_back(HoursMinutes(v));
  }
  axis.title = "time (h:mm)";
  return axis;
}

}  // namespace

// ---------------------------------------------------------------- names
// The inputs of a run as the header page prints them, by the names the
// dialogue asks for them (what follows from them, such as DX, is left out).
constexpr std::pair<Field, const char*> kInputs[] = {
    {hf::kFieldB, "B"},          {hf::kFieldm, "m"},          {hf::kFieldJf, "Jf"},
    {hf::kFieldn, "n"},          {hf::kFieldhn, "hn"},        {hf::kFieldLT, "LT"},
    {hf::kFieldQo, "Q0"},        {hf::kFieldTPEAK, "t'"},     {hf::kFieldQMAX, "QMAX"},
    {hf::kFieldTDECAY, "t''"},   {hf::kFieldSteps, "NDIV"},   {hf::kFieldDT, "DT"},
    {hf::kFieldTMAX, "TMAX"},    {hf::kFieldNFREQ, "NFREQ"},  {hf::kFieldNode1, "node 1"},
    {hf::kFieldNode2, "node 2"}, {hf::kFieldNode3, "node 3"},
};

// Overlaid files named by the inputs in which they differ from one another
// ("n = 0.03, QMAX = 300"): what the reader compares. A file keeps its path
// when nothing differs, or when another file shows the same values.
std::vector<std::string> OverlayNames(std::span<const PlottedRun> runs) {
  std::vector<std::string> names(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) names[i] = runs[i].name;
  if (runs.size() < 2) return names;
  auto shown = [](const PlottedRun& r, Field f) {
    return f == hf::kFieldLT ? Length(*r.header) : TrimNumber(r.header->Shown(f));
  };
  std::vector<std::string> labels(runs.size());
  for (const auto& [field, name] : kInputs) {
    bool differs = false;
    for (const PlottedRun& r : runs) differs = differs || shown(r, field) != shown(runs[0], field);
    if (!differs) continue;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      labels[i] += (labels[i].empty() ? "" : ", ") + std::string(name) + " = " + shown(runs[i], field);
    }
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (labels[i].empty() || std::count(labels.begin(), labels.end(), labels[i]) > 1) continue;
    names[i] = labels[i];
  }
  return names;
}

namespace {

// ---------------------------------------------------------------- legend
constexpr double kSwatch = 30;
constexpr double kEntryGap = 26;

struct LegendEntry {
  enum Kind { kName, kStation, kInflow, kNote };
  Kind kind = kStation;
  std::size_t run = 0;
  int station = 0;  // from 0
  double x = 0;
  double row = 0;
  std::string text;
};

// Each file on a row of its own, its name in a column wide enough for the
// longest; the entries spaced by their own width and wrapped before the
// right edge; the inflow last, when it is drawn.
std::vector<LegendEntry> LayOutLegend(std::span<const PlottedRun> runs, std::span<const std::string> names,
                                      bool inflow, bool stage) {
  std::vector<LegendEntry> entries;
  const bool several = runs.size() > 1;
  double name_column = 0;
  if (several) {
    for (const std::string& name : names) name_column = std::max(name_column, TextWidth(name + ":") + 14);
  }
  double row = 0;
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    if (several) entries.push_back({LegendEntry::kName, ri, 0, kLeft, row, names[ri] + ":"});
    const double first_x = kLeft + name_column;
    double lx = first_x;
    for (int k = 0; k < 3; ++k) {
      // With several files the entries drop "station k" to fit beside the
      // file's name.
      std::string text = StationLabel(*runs[ri].header, k + 1);
      if (!several) text = "station " + std::to_string(k + 1) + ": " + text;
      const double w = kSwatch + 6 + TextWidth(text);
      if (lx > first_x && lx + w > kWidth - 10) {
        row += 1;
        lx = first_x;
      }
      entries.push_back({LegendEntry::kStation, ri, k, lx, row, text});
      lx += w + kEntryGap;
    }
    row += 1;
  }
  if (inflow) {
    entries.push_back({LegendEntry::kInflow, 0, 0, kLeft, row,
                       "inflow hydrograph given in the header (Q0, t', QMAX, t'')"});
    row += 1;
  }
  if (stage) {
    entries.push_back({LegendEntry::kNote, 0, 0, kLeft, row,
                       "stage: the water level above the bed at the downstream end, Jf · (LT − x) + depth"});
  }
  return entries;
}

}  // namespace

std::string DrawFigure(std::span<const PlottedRun> runs, const FigureOptions& window,
                       std::vector<std::string>& notes) {
  // ------------------------------------------------------------ ranges
  double t_end = 0;
  for (const PlottedRun& r : runs) {
    if (auto tmax = r.header->Value(hf::kFieldTMAX)) t_end = std::max(t_end, *tmax);
    if (r.last_time) t_end = std::max(t_end, *r.last_time);
  }
  if (!(t_end > 0)) t_end = 1;
  const double t_from = window.from.value_or(0);
  double t_to = window.to.value_or(t_end);
  if (!(t_to > t_from)) t_to = t_from + 1;  // a window past the end of every run
  std::array<double, 3> low{}, high{};
  std::array<bool, 3> any{};
  bool any_inflow = false;
  auto widen = [&](int q, double v) {
    if (!std::isfinite(v)) return;
    if (!any[q]) low[q] = high[q] = v;
    low[q] = std::min(low[q], v);
    high[q] = std::max(high[q], v);
    any[q] = true;
  };
  // With --stage, what is added to a station's depth: its bed's height
  // above the downstream end's; nothing when it is not known.
  std::vector<std::array<std::optional<double>, 3>> shift(runs.size());
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    for (int k = 0; k < 3; ++k) {
      auto& at = shift[ri][static_cast<std::size_t>(k)];
      at = window.stage ? BedAboveTheEnd(*runs[ri].header, k + 1) : 0.0;
      if (!at) {
        notes.push_back(
            runs[ri].name + ": the stage of station " + std::to_string(k + 1) +
            " is not drawn: the header page does not give its bed level (Jf, LT or its distance)");
      }
    }
  }
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const PlottedRun& r = runs[ri];
    for (int s = 0; s < kSeriesPerRun; ++s) {
      std::optional<double> by = 0.0;
      if (s % 3 == 1) by = shift[ri][static_cast<std::size_t>(s / 3)];
      if (!by) continue;
      if (auto p = r.data->Lowest(s)) widen(s % 3, p->v + *by);
      if (auto p = r.data->Highest(s)) widen(s % 3, p->v + *by);
    }
    if (auto inflow = Inflow(*r.header, t_end)) {
      any_inflow = true;
      for (const Point& p : *inflow) widen(0, p.v);
    } else {
      notes.push_back(
          r.name +
          ": the inflow hydrograph is not drawn: the header page does not give Qo, t', QMAX and t''");
    }
    for (int k = 1; k <= 3; ++k) {
      if (!r.header->Distance(k).known()) {
        notes.push_back(r.name + ": the distance of station " + std::to_string(k) +
                        " is not given by the header page");
      }
    }
  }

  // ------------------------------------------------------------ geometry
  // The labels of the run ends sit in a band of their own above the
  // panels, one row per run, so they cross neither the curves nor each
  // other; the legend is laid out before anything is drawn so that the
  // figure is as tall as it needs.
  const double subtitle_lines = static_cast<double>(runs.size());
  const auto ended = static_cast<double>(
      std::count_if(runs.begin(), runs.end(), [](const PlottedRun& r) { return r.last_time.has_value(); }));
  const double ending_top = 44 + 18 * subtitle_lines + 8;
  const double top = ending_top + 16 * ended + 14;
  const double panels_bottom = top + 3 * kPanelHeight + 2 * kPanelGap;
  const double legend_top = panels_bottom + 58;
  const std::vector<std::string> names = OverlayNames(runs);
  const std::vector<LegendEntry> legend = LayOutLegend(runs, names, any_inflow, window.stage);
  const double legend_rows = legend.empty() ? 0 : legend.back().row + 1;
  const double height = legend_top + kLegendRow * legend_rows + 10;

  const TimeAxis time_axis = MakeTimeAxis(t_from, t_to);
  const LinearScale x{t_from, t_to, kLeft, kRight};

  SvgWriter svg(kWidth, height);
  svg.Open("g", {{"font-family", kFont}, {"font-size", "13"}, {"fill", "#000"}});
  svg.Rect(0, 0, kWidth, height, {{"fill", "#fff"}});

  // ------------------------------------------------------------ title
  std::string title = "Flood wave hydrographs";
  if (runs.size() == 1) title += ": " + runs[0].name;
  svg.Text(kLeft, 26, title, {{"font-size", "17"}, {"font-weight", "bold"}});
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string line = ChannelLine(*runs[i].header);
    if (runs.size() > 1) {
      line = (names[i] == runs[i].name ? names[i] : names[i] + " (" + runs[i].name + ")") + ": " + line;
    }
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
    for (std::size_t i = 0; i < time_axis.values.size(); ++i) {
      const double xx = x(time_axis.values[i]);
      svg.Line(xx, y0, xx, y1, {{"stroke", "#ddd"}, {"stroke-width", "1"}});
      svg.Line(xx, y1, xx, y1 + 5, {{"stroke", "#000"}});
      if (p + 1 == kPanels.size()) {
        svg.Text(xx, y1 + 20, time_axis.labels[i], {{"text-anchor", "middle"}});
      }
    }
    svg.Rect(kLeft, y0, kRight - kLeft, kPanelHeight,
             {{"fill", "none"}, {"stroke", "#000"}, {"stroke-width", "1"}});
    const double mid = (y0 + y1) / 2;
    svg.Text(20, mid, q == 1 && window.stage ? "stage (m)" : kPanels[p].title,
             {{"text-anchor", "middle"}, {"transform", "rotate(-90 20 " + SvgWriter::Number(mid) + ")"}});

    svg.Open("g", {{"clip-path", "url(#" + clip + ")"}, {"fill", "none"}, {"stroke-linejoin", "round"}});
    std::vector<std::vector<drawing::Point>> drawn;  // the discharge panel's lines, for the peak labels
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
      for (int k = 0; k < 3; ++k) {
        const LineStyle style = RunStyle(ri, k);
        const std::optional<double> by = q == 1 ? shift[ri][static_cast<std::size_t>(k)] : 0.0;
        if (!by) continue;
        for (const std::vector<Point>& data : runs[ri].data->Lines(3 * k + q)) {
          const std::vector<drawing::Point> line = Placed(data, *by, x, y);
          if (line.size() == 1) {
            // A lone row (a run stopped at its first step) as a dot.
            svg.Circle(line[0].x, line[0].y, 3.5, {{"fill", style.colour}, {"stroke", "none"}});
            continue;
          }
          StyledPolyline(svg, line, style, "1.8");
          if (q == 0) drawn.push_back(line);
        }
      }
    }
    // The inflow over the stations: at node 1 the discharge is the inflow
    // itself, and the dashes still show on it.
    if (q == 0) {
      for (const PlottedRun& r : runs) {
        if (auto inflow = Inflow(*r.header, t_end)) {
          drawn.push_back(Placed(*inflow, 0, x, y));
          InflowLine(svg, drawn.back());
        }
      }
    }
    svg.Close("g");
    if (q == 0) MarkPeaks(svg, runs, drawn, x, y, y0, y1);
  }
  svg.Text((kLeft + kRight) / 2, panels_bottom + 40, time_axis.title, {{"text-anchor", "middle"}});

  // ------------------------------------------------------------ how each run
  // ended
  double ending_y = ending_top;
  for (const PlottedRun& r : runs) {
    if (!r.last_time) continue;
    const double at = x(*r.last_time);
    const bool inside = at >= kLeft && at <= kRight;
    const double xx = std::clamp(at, kLeft, kRight);
    const bool normal = r.ending == companion::Ending::kNormal;
    const bool unstable = r.oscillating_from || !r.not_a_number_from.empty();
    const char* colour = normal && !unstable ? "#444" : "#C00000";
    // The line starts at the panels so that it crosses no other run's
    // label; the label stands above it, in the run's colour of ending.
    if (inside) {
      svg.Line(xx, top, xx, panels_bottom,
               {{"stroke", colour}, {"stroke-width", "1.2"}, {"stroke-dasharray", "3 3"}});
    }
    std::string label = std::string(EndingText(r.ending));
    label += normal ? ", T = " : " after T = ";
    label += r.last_time_text + " s";
    if (r.oscillating_from) label += "; oscillating from T = " + SecondsText(*r.oscillating_from) + " s";
    if (!r.not_a_number_from.empty()) label += "; not a number from T = " + r.not_a_number_from + " s";
    if (runs.size() > 1) label = names[static_cast<std::size_t>(&r - runs.data())] + ": " + label;
    // Beside the line, on the side with room: the right half's to its
    // left, the left half's to its right, unless the label would run off
    // the page there (bold type is a little wider).
    const double w = TextWidth(label) * 1.1;
    bool left = xx > (kLeft + kRight) / 2;
    if (!left && xx + 6 + w > kWidth - 4) left = true;
    if (left && xx - 6 - w < 4) left = false;
    svg.Text(left ? xx - 6 : xx + 6, ending_y + 8, label,
             {{"text-anchor", left ? "end" : "start"}, {"fill", colour}, {"font-weight", "bold"}});
    ending_y += 16;
  }

  // ------------------------------------------------------------ legend
  for (const LegendEntry& e : legend) {
    const double ly = legend_top + kLegendRow * e.row;
    if (e.kind == LegendEntry::kName) {
      svg.Text(e.x, ly + 4.5, e.text, {{"font-weight", "bold"}});
      continue;
    }
    if (e.kind == LegendEntry::kNote) {
      svg.Text(e.x, ly + 4.5, e.text);
      continue;
    }
    if (e.kind == LegendEntry::kInflow) {
      const drawing::Point swatch[] = {{e.x, ly}, {e.x + kSwatch, ly}};
      InflowLine(svg, swatch);
    } else {
      StyledSwatch(svg, e.x, ly, RunStyle(e.run, e.station));
    }
    svg.Text(e.x + kSwatch + 6, ly + 4.5, e.text);
  }

  svg.Close("g");
  return svg.Finish();
}

void PeakTracker::Add(const companion::Row& row) {
  for (int k = 0; k < 3; ++k) {
    Station& s = stations_[static_cast<std::size_t>(k)];
    const companion::FieldValue& q = row.Q(k + 1);
    if (q.known() && companion::TakesTheLargest(q.scaled, s.largest)) {
      s.largest = q.scaled;
      s.at.reset();
      if (row.time.known())
        s.at = StationPeak{row.time.value(), q.value(), std::string(row.time.text), std::string(q.text)};
    }
  }
}

std::array<std::optional<StationPeak>, 3> PeakTracker::Largest() const {
  std::array<std::optional<StationPeak>, 3> largest;
  for (std::size_t k = 0; k < 3; ++k) largest[k] = stations_[k].at;
  return largest;
}

std::optional<double> ParseTime(std::string_view text) {
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view h = text.substr(0, colon), m = text.substr(colon + 1);
    if (!digits(h) || h.size() > 6 || m.size() != 2 || !digits(m) || m[0] > '5') return std::nullopt;
    return std::stod(std::string(h)) * 3600 + std::stod(std::string(m)) * 60;
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "x" : text.substr(point + 1);
  if (!digits(whole) || whole.size() > 9 ||
      (point != std::string_view::npos && !fraction.empty() && !digits(fraction))) {
    return std::nullopt;
  }
  return std::stod(std::string(text));
}

std::string HoursMinutes(double seconds) {
  const auto minutes = static_cast<long long>(std::llround(seconds / 60));
  const std::string mm = std::to_string(minutes % 60);
  return std::to_string(minutes / 60) + ":" + (mm.size() < 2 ? "0" : "") + mm;
}

}  // namespace floodwave::plot
