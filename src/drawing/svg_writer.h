// A small SVG writer: elements with their attributes written straight into
// a string, texts escaped, coordinates with one decimal. Enough for line
// and point plots; no dependency beyond the standard library, and no file:
// the caller writes the text where it wants.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace floodwave::drawing {

// A point in drawing coordinates (pixels, y downwards).
struct Point {
  double x;
  double y;
};

class SvgWriter {
 public:
  using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

  // `attributes` go on the root element after its size (a font for the
  // whole figure, say).
  SvgWriter(double width, double height, Attributes attributes = {});

  void Open(std::string_view tag, Attributes attributes = {});
  void Close(std::string_view tag);
  void Line(double x1, double y1, double x2, double y2, Attributes attributes = {});
  void Rect(double x, double y, double w, double h, Attributes attributes = {});
  void Circle(double x, double y, double r, Attributes attributes = {});
  void Text(double x, double y, std::string_view text, Attributes attributes = {});
  // Points already in drawing coordinates.
  void Polyline(std::span<const Point> points, Attributes attributes = {});

  // The text composed so far, leaving the writer empty: a long document can
  // be written out piece by piece. Finish gives the rest.
  std::string TakeText();

  // The finished document (or what TakeText has not taken of it).
  std::string Finish();

  static std::string Number(double v);
  static std::string Escape(std::string_view text);

 private:
  void Attrs(Attributes attributes);
  std::string out_;
};

}  // namespace floodwave::drawing
