/*
 * Draws the loop rating figure as one SVG page with three square panels side by side, one per
 * station. It first finds each run's Manning section and the amount added to each station's depth,
 * and adds to `notes` whatever cannot be drawn. It then takes each panel's axis ranges from the
 * loops' extremes and the rating at those depths. Last it lays out the title, channel lines,
 * panels and legend. The page grows taller with each run, and by one legend row with --stage.
 */
#include "plot/loop_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "drawing/scale.h"
#include "drawing/svg_writer.h"
#include "hydraulics/section.h"
#include "plot/figure_parts.h"

namespace floodwave::plot {
namespace {

using drawing::LinearScale;
using drawing::NiceTicks;
using drawing::SvgWriter;
using drawing::TickRange;
using drawing::Ticks;
namespace hf = header_fields;

// With kLeft 86 and kRight 970 each panel is (970 − 86 − 156) / 3 ≈ 242.7 px, and the three panels
// with their two gaps fill the drawing exactly.
constexpr double kGap = 78;  // between panels: the next panel's tick labels and axis title
constexpr double kPanel = (kRight - kLeft - 2 * kGap) / 3;
constexpr double kLegendRow = 20;
constexpr int kBins = 5;
constexpr int kRatingPoints = 120;
constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr const char* kRatingColour = "#555";

// The section of a run as its header page prints it; nothing when a value
// is missing.
std::optional<Section> RunSection(const companion::ResultsHeader& h) {
  const auto B = h.Value(hf::kFieldB), m = h.Value(hf::kFieldm);
  const auto Jf = h.Value(hf::kFieldJf), n = h.Value(hf::kFieldn);
  // Nothing also when n or Jf is zero, negative or NaN, since !(x > 0) holds for NaN too.
  if (!B || !m || !Jf || !n || !(*n > 0) || !(*Jf > 0)) return std::nullopt;
  return MakeSection(static_cast<float>(*B), static_cast<float>(*m), static_cast<float>(*Jf),
                     static_cast<float>(*n));
}

double RatingAt(double depth, const Section& s) { return ManningFlow(depth, s).Qn; }

struct Range {
  double low = 0, high = 0;
  bool any = false;
  // Non-finite values are skipped, and the first finite one sets both ends; `any` stays false
  // until then, so a panel with no data falls back to 0 to 1.
  void Widen(double v) {
    if (!std::isfinite(v)) return;
    if (!any) low = high = v;
    low = std::min(low, v);
    high = std::max(high, v);
    any = true;
  }
};

}  // namespace

std::string DrawLoopFigure(std::span<const PlottedRun> runs, const FigureOptions& window,
                           std::vector<std::string>& notes) {
  // With --stage, what is added to a station's depth.
  std::vector<std::array<std::optional<double>, 3>> shift(runs.size());
  std::vector<std::optional<Section>> sections(runs.size());
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const companion::ResultsHeader& h = *runs[ri].header;
    sections[ri] = RunSection(h);
    if (!sections[ri]) {
      notes.push_back(
          runs[ri].name +
          ": the steady Manning rating is not drawn: the header page does not give B, m, Jf and n");
    }
    for (int k = 0; k < 3; ++k) {
      auto& at = shift[ri][static_cast<std::size_t>(k)];
      // Without --stage the shift is 0 for every station. With it, the shift is the bed height
      // above the downstream end, so stage = depth + Jf · (LT − x), or nothing when the header
      // page lacks it.
      at = window.stage ? BedAboveTheEnd(h, k + 1) : 0.0;
      if (!at) {
        notes.push_back(
            runs[ri].name + ": the stage of station " + std::to_string(k + 1) +
            " is not drawn: the header page does not give its bed level (Jf, LT or its distance)");
      }
    }
  }

  // Each panel's ranges: the loops, and the rating over the depths they
  // reach, so that the curve is seen beside the whole loop.
  std::array<Range, 3> across, up;
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    for (std::size_t k = 0; k < 3; ++k) {
      const LoopTrace& loop = (*runs[ri].loops)[k];
      // A station whose stage cannot be placed adds nothing to its panel's ranges, as the drawing
      // below skips it too.
      if (!shift[ri][k]) continue;
      const auto h0 = loop.Lowest(true), h1 = loop.Highest(true);
      if (!h0 || !h1) continue;
      across[k].Widen(*h0 + *shift[ri][k]);
      across[k].Widen(*h1 + *shift[ri][k]);
      // LoopTrace sets the discharge extremes alongside the depth ones on the first complete row,
      // so they exist whenever h0 and h1 do.
      up[k].Widen(*loop.Lowest(false));
      up[k].Widen(*loop.Highest(false));
      if (sections[ri]) {
        // The rating at the loop's lowest and highest depth widens the discharge axis so the curve
        // stays in view beside the loop; depths that are not positive are left out.
        if (*h0 > 0) up[k].Widen(RatingAt(*h0, *sections[ri]));
        if (*h1 > 0) up[k].Widen(RatingAt(*h1, *sections[ri]));
      }
    }
  }

  const std::vector<std::string> names = OverlayNames(runs);
  const bool several = runs.size() > 1;
  // The title sits at y 26 and one channel line per run runs from y 48 every 18 px, then 40 px for
  // the panel titles: one run gives top = 102.
  const double top = 44 + 18 * static_cast<double>(runs.size()) + 40;
  const double panel_bottom = top + kPanel;
  // The 62 px under the panels holds the x tick labels and the axis title. One run without --stage
  // gives a page about 436.7 high.
  const double legend_top = panel_bottom + 62;
  const double legend_rows = static_cast<double>(runs.size()) + (window.stage ? 1 : 0);
  const double height = legend_top + kLegendRow * legend_rows + 10;
  const char* across_title = window.stage ? "stage (m)" : "depth (m)";

  SvgWriter svg(kWidth, height);
  svg.Open("g", {{"font-family", kFont}, {"font-size", "13"}, {"fill", "#000"}});
  svg.Rect(0, 0, kWidth, height, {{"fill", "#fff"}});
  std::string title = "Loop rating: discharge against ";
  title += window.stage ? "stage" : "depth";
  if (!several) title += ": " + runs[0].name;
  svg.Text(kLeft, 26, title, {{"font-size", "17"}, {"font-weight", "bold"}});
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string line = ChannelLine(*runs[i].header);
    if (several)
      line = (names[i] == runs[i].name ? names[i] : names[i] + " (" + runs[i].name + ")") + ": " + line;
    svg.Text(kLeft, 48 + 18 * static_cast<double>(i), line);
  }

  for (std::size_t k = 0; k < 3; ++k) {
    const double x0 = kLeft + static_cast<double>(k) * (kPanel + kGap), x1 = x0 + kPanel;
    const double y0 = top, y1 = panel_bottom;
    // A panel with no data gets ticks over 0 to 1, so its frame and grid are still drawn.
    const Ticks xt = across[k].any ? NiceTicks(across[k].low, across[k].high, kBins, TickRange::kCover)
                                   : NiceTicks(0, 1, kBins, TickRange::kCover);
    const Ticks yt = up[k].any ? NiceTicks(up[k].low, up[k].high, kBins, TickRange::kCover)
                               : NiceTicks(0, 1, kBins, TickRange::kCover);
    const LinearScale x{xt.Low(), xt.High(), x0, x1};
    // The output range is reversed, y1 then y0, so larger discharges are drawn higher up the page.
    const LinearScale y{yt.Low(), yt.High(), y1, y0};
    // Each panel has its own clip id, 4 px beyond the frame on every side, so lines along the
    // frame are not cut.
    const std::string clip = "loop" + std::to_string(k);
    svg.Open("clipPath", {{"id", clip}});
    svg.Rect(x0 - 4, y0 - 4, kPanel + 8, kPanel + 8);
    svg.Close("clipPath");

    svg.Text(x0, y0 - 10,
             "station " + std::to_string(k + 1) + ": " +
                 StationLabel(*runs[0].header, static_cast<int>(k) + 1),
             {{"font-weight", "bold"}, {"class", "panel-title"}});
    for (int i = 0; i < yt.count; ++i) {
      const double yy = y(yt.Value(i));
      svg.Line(x0, yy, x1, yy, {{"stroke", "#ddd"}, {"stroke-width", "1"}});
      svg.Line(x0 - 5, yy, x0, yy, {{"stroke", "#000"}});
      svg.Text(x0 - 8, yy + 4.5, TickLabel(yt, i), {{"text-anchor", "end"}});
    }
    for (int i = 0; i < xt.count; ++i) {
      const double xx = x(xt.Value(i));
      svg.Line(xx, y0, xx, y1, {{"stroke", "#ddd"}, {"stroke-width", "1"}});
      svg.Line(xx, y1, xx, y1 + 5, {{"stroke", "#000"}});
      svg.Text(xx, y1 + 20, TickLabel(xt, i), {{"text-anchor", "middle"}});
    }
    svg.Rect(x0, y0, kPanel, kPanel, {{"fill", "none"}, {"stroke", "#000"}, {"stroke-width", "1"}});
    svg.Text((x0 + x1) / 2, y1 + 40, across_title, {{"text-anchor", "middle"}});
    const double mid = (y0 + y1) / 2, tx = x0 - 62;
    svg.Text(tx, mid, "discharge (m³/s)",
             {{"text-anchor", "middle"},
              {"transform", "rotate(-90 " + SvgWriter::Number(tx) + " " + SvgWriter::Number(mid) + ")"}});

    svg.Open("g", {{"clip-path", "url(#" + clip + ")"}, {"fill", "none"}, {"stroke-linejoin", "round"}});
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
      if (!shift[ri][k]) continue;
      const LineStyle style = RunStyle(ri, static_cast<int>(k));
      const std::vector<std::vector<LoopPoint>> lines = (*runs[ri].loops)[k].Lines();
      svg.Open("g", {{"class", "loop"}});
      for (const std::vector<LoopPoint>& data : lines) {
        std::vector<drawing::Point> line;
        for (const LoopPoint& p : data) line.push_back({x(p.h + *shift[ri][k]), y(p.q)});
        // A stretch of one point, between two gaps, is drawn as a dot; a one-point polyline would
        // show nothing.
        if (line.size() == 1) {
          svg.Circle(line[0].x, line[0].y, 2, {{"fill", style.colour}, {"stroke", "none"}});
        } else {
          StyledPolyline(svg, line, style, "1.8");
        }
      }
      svg.Close("g");
      // Where the run starts: the loop is read from the dot.
      if (!lines.empty()) {
        // Lines come in time order, so the first point of the first line is the earliest row kept.
        const LoopPoint& p = lines.front().front();
        svg.Circle(x(p.h + *shift[ri][k]), y(p.q), 4.5,
                   {{"fill", style.colour}, {"stroke", "#fff"}, {"stroke-width", "1.2"}, {"class", "start"}});
      }
    }
    // The rating over the loops, thinner, so that it still shows where a
    // loop lies on it (at the downstream end the flow is uniform); sampled
    // over the depths the axis shows.
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
      if (!sections[ri] || !shift[ri][k]) continue;
      std::vector<drawing::Point> curve;
      for (int i = 0; i <= kRatingPoints; ++i) {
        // The rating is sampled along the x axis, not the depth. With --stage, a 5 m shift and an
        // axis from 4 to 8, samples below 5 m have no positive depth and are skipped.
        const double at = xt.Low() + (xt.High() - xt.Low()) * i / kRatingPoints;
        const double depth = at - *shift[ri][k];
        if (!(depth > 0)) continue;
        curve.push_back({x(at), y(RatingAt(depth, *sections[ri]))});
      }
      if (curve.size() < 2) continue;
      // The rating is grey for every run; only the dash of the run's first-station style tells
      // overlaid runs' curves apart.
      const LineStyle style{kRatingColour, RunStyle(ri, 0).dash};
      svg.Open("g", {{"class", "rating"}});
      StyledPolyline(svg, curve, style, "1.2");
      svg.Close("g");
    }
    svg.Close("g");
  }

  // The legend: each run's loops (one colour per station) and its rating.
  double name_column = 0;
  if (several) {
    for (const std::string& name : names) name_column = std::max(name_column, TextWidth(name + ":") + 14);
  }
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const double ly = legend_top + kLegendRow * static_cast<double>(ri);
    if (several) svg.Text(kLeft, ly + 4.5, names[ri] + ":", {{"font-weight", "bold"}});
    double lx = kLeft + name_column;
    for (int k = 0; k < 3; ++k) {
      StyledSwatch(svg, lx, ly, RunStyle(ri, k));
      lx += 34;
    }
    const std::string loop_text = "the run's loop, from the dot at its start";
    svg.Text(lx + 2, ly + 4.5, loop_text);
    lx += 2 + TextWidth(loop_text) + 26;
    StyledSwatch(svg, lx, ly, {kRatingColour, RunStyle(ri, 0).dash});
    svg.Text(lx + 36, ly + 4.5, "steady Manning rating");
  }
  if (window.stage) {
    svg.Text(kLeft, legend_top + kLegendRow * static_cast<double>(runs.size()) + 4.5,
             "stage: the water level above the bed at the downstream end, Jf · (LT − x) + depth");
  }
  svg.Close("g");
  return svg.Finish();
}

}  // namespace floodwave::plot
