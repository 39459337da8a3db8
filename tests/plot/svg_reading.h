// Reading a figure's SVG back in the tests: attributes, texts and their
// places, the lines of a group, and the scales of a loop rating's panels
// read off their tick labels.
#pragma once

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/svg_writer.h"

namespace floodwave::plot::testing {

// The value of attribute `name` in the element that starts at `at`, or "".
inline std::string Attribute(const std::string& svg, std::size_t at, const std::string& name) {
  const std::size_t end = svg.find('>', at);
  const std::size_t found = svg.find(" " + name + "=\"", at);
  if (found == std::string::npos || found > end) return "";
  const std::size_t from = found + name.size() + 3;
  return svg.substr(from, svg.find('"', from) - from);
}

struct PlacedText {
  double x, y;
  std::string anchor, text;
};

inline std::vector<PlacedText> Texts(const std::string& svg) {
  std::vector<PlacedText> texts;
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const std::size_t from = svg.find('>', at) + 1;
    texts.push_back({std::stod(Attribute(svg, at, "x")), std::stod(Attribute(svg, at, "y")),
                     Attribute(svg, at, "text-anchor"), svg.substr(from, svg.find('<', from) - from)});
  }
  return texts;
}

// The polylines inside each <g class="NAME">, in order, as point lists.
inline std::vector<std::vector<std::vector<floodwave::drawing::Point>>> Groups(const std::string& svg,
                                                                               const std::string& name) {
  std::vector<std::vector<std::vector<floodwave::drawing::Point>>> groups;
  const std::string open = "<g class=\"" + name + "\">";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    groups.emplace_back();
    const std::size_t end = svg.find("</g>", at);
    for (std::size_t p = svg.find("<polyline", at); p != std::string::npos && p < end;
         p = svg.find("<polyline", p + 1)) {
      std::vector<floodwave::drawing::Point> line;
      std::istringstream in(Attribute(svg, p, "points"));
      double x = 0, y = 0;
      char comma = 0;
      while (in >> x >> comma >> y) line.push_back({x, y});
      groups.back().push_back(line);
    }
  }
  return groups;
}

// Panel k's data coordinates, read back from its tick labels.
struct PanelScale {
  double x0, dx, y0, dy;  // value = v0 + (pixel - pixel of the first tick) * d
  double px0, py0;
  double H(double px) const { return x0 + (px - px0) * dx; }
  double Q(double py) const { return y0 + (py - py0) * dy; }
};

inline PanelScale ReadScale(const std::string& svg, int k) {
  constexpr double kLeft = 86, kPanel = (970 - 86 - 2 * 78) / 3.0;
  const double left = kLeft + k * (kPanel + 78), right = left + kPanel;
  std::vector<PlacedText> across, up;
  for (const PlacedText& t : Texts(svg)) {
    if (t.text.empty() || !(std::isdigit(static_cast<unsigned char>(t.text.back())))) continue;
    if (t.anchor == "end" && std::abs(t.x - (left - 8)) < 0.1) up.push_back(t);
    if (t.anchor == "middle" && t.x >= left - 0.1 && t.x <= right + 0.1 && t.y > 150) across.push_back(t);
  }
  EXPECT_GE(across.size(), 2u);
  EXPECT_GE(up.size(), 2u);
  if (across.size() < 2 || up.size() < 2) return {};
  const PlacedText &a0 = across.front(), &a1 = across.back(), &u0 = up.front(), &u1 = up.back();
  return {std::stod(a0.text),
          (std::stod(a1.text) - std::stod(a0.text)) / (a1.x - a0.x),
          std::stod(u0.text),
          (std::stod(u1.text) - std::stod(u0.text)) / (u1.y - u0.y),
          a0.x,
          u0.y - 4.5};
}

}  // namespace floodwave::plot::testing
