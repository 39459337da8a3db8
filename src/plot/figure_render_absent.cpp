// A build without librsvg and cairo: the figure is SVG alone.
#include "plot/figure_format.h"

namespace floodwave::plot {

bool FormatBuiltIn(FigureFormat format) { return format == FigureFormat::kSvg; }

std::optional<std::string> RenderFigure(std::string_view svg, FigureFormat format, std::string& error) {
  if (format == FigureFormat::kSvg) return std::string(svg);
  error = std::string(FormatName(format)) + " is not built into this floodwave-plot";
  return std::nullopt;
}

}  // namespace floodwave::plot
