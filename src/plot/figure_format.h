// The format of the figure, chosen by the name of its output: SVG, or PNG
// and PDF rendered from the same SVG document where the build has librsvg
// and cairo (figure_render_cairo.cpp; figure_render_absent.cpp otherwise).
// The figures themselves are only ever drawn as SVG text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace floodwave::plot {

enum class FigureFormat { kSvg, kPng, kPdf };

// A name ending in ".png" or ".pdf" (in any case) asks for PNG or PDF;
// every other name, SVG.
inline FigureFormat FormatOfName(std::string_view path) {
  const auto ends_with = [&](std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
      char c = path[path.size() - suffix.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != suffix[i]) return false;
    }
    return true;
  };
  if (ends_with(".png")) return FigureFormat::kPng;
  if (ends_with(".pdf")) return FigureFormat::kPdf;
  return FigureFormat::kSvg;
}

inline std::string_view FormatName(FigureFormat format) {
  switch (format) {
    case FigureFormat::kPng: return "PNG";
    case FigureFormat::kPdf: return "PDF";
    case FigureFormat::kSvg: break;
  }
  return "SVG";
}

// A PNG has two pixels to each unit of the SVG page, so that a figure
// 1000 units wide prints sharp across a page (2000 pixels, 192 dpi); a PDF
// keeps the page's size at 96 units to the inch (0.75 pt each).
inline constexpr double kPngPixelsPerUnit = 2;
inline constexpr double kPdfPointsPerUnit = 0.75;

// Whether this build renders `format` (SVG always).
bool FormatBuiltIn(FigureFormat format);

// The SVG document `svg` rendered as PNG or PDF (SVG is returned as it
// is). Nothing, with `error` set, when it cannot be rendered.
std::optional<std::string> RenderFigure(std::string_view svg, FigureFormat format, std::string& error);

}  // namespace floodwave::plot
