// What the hydrograph figure and the loop rating figure share: the styles
// of the runs' lines, the names of the stations and of the overlaid runs,
// the channel line of the title and the bed level the stage is taken on.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/svg_writer.h"
#include "plot/plot_figure.h"

namespace floodwave::plot {

// The page both figures are drawn on: its width, and the left and right
// edges of the drawing (room on the left for tick labels and axis titles).
inline constexpr double kWidth = 1000;
inline constexpr double kLeft = 86;
inline constexpr double kRight = 970;

struct LineStyle {
  std::string colour;
  std::string dash;  // empty for a solid line
};

// Run `run`'s style for station `station` (from 0): no two runs share one.
LineStyle RunStyle(std::size_t run, int station);
void StyledPolyline(drawing::SvgWriter& svg, std::span<const drawing::Point> line, const LineStyle& style,
                    const char* width);
// A 30 px stretch of line from (x, y) to the right, for a legend.
void StyledSwatch(drawing::SvgWriter& svg, double x, double y, const LineStyle& style);

// About how wide a label is drawn at `size` px.
double TextWidth(std::string_view text, double size = 13);

// "B = 10 m, m = 2, ..." with the values as the header page prints them.
std::string ChannelLine(const companion::ResultsHeader& h);
// "node 11, x = 5000 m" for station k (from 1).
std::string StationLabel(const companion::ResultsHeader& h, int k);
// The height of station k's bed above the bed at the downstream end,
// Jf * (LT - x); nothing when the header page does not give it.
std::optional<double> BedAboveTheEnd(const companion::ResultsHeader& h, int k);
// Overlaid runs named by the inputs in which they differ.
std::vector<std::string> OverlayNames(std::span<const PlottedRun> runs);

}  // namespace floodwave::plot
