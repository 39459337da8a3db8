/*
 * Builds an SVG document as text in out_. The constructor writes the XML declaration and the
 * opening root element. Each drawing method then appends one complete element, and Open and Close
 * append bare tags that the caller must nest and pair itself. Coordinates pass through Number and
 * texts and attribute values through Escape. TakeText hands over the text so far, and Finish
 * appends the closing root tag and gives the rest.
 */
#include "drawing/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace floodwave::drawing {

SvgWriter::SvgWriter(double width, double height, Attributes attributes) {
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox matches width and height, so one user unit is one pixel of the given size.
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" +
          Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\"";
  Attrs(attributes);
  out_ += ">\n";
}

std::string SvgWriter::Number(double v) {
  // One decimal is a tenth of a pixel; whole values are written without
  // the point, and -0 as 0.
  const double r = std::round(v * 10) / 10;
  char text[32];
  if (r == std::round(r)) {
    std::snprintf(text, sizeof text, "%.0f", r == 0 ? 0.0 : r);
  } else {
    std::snprintf(text, sizeof text, "%.1f", r);
  }
  return text;
}

// Each character is replaced on its own, so an existing "&amp;" becomes "&amp;amp;". Bytes of 0x80
// and above pass through unchanged, which keeps UTF-8 sequences whole. Newline and carriage return
// are among the control characters turned into '?'.
std::string SvgWriter::Escape(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          s += '?';
        } else {
          s += c;
        }
    }
  }
  return s;
}

// Names are written as given and only values are escaped; each pair starts with a space, so an
// empty list adds nothing.
void SvgWriter::Attrs(Attributes attributes) {
  for (const auto& [name, value] : attributes) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += Escape(value);
    out_ += '"';
  }
}

// No stack of open tags is kept: a Close with a different tag, or a missing Close, goes into the
// text as it is.
void SvgWriter::Open(std::string_view tag, Attributes attributes) {
  out_ += '<';
  out_ += tag;
  Attrs(attributes);
  out_ += ">\n";
}

void SvgWriter::Close(std::string_view tag) {
  out_ += "</";
  out_ += tag;
  out_ += ">\n";
}

void SvgWriter::Line(double x1, double y1, double x2, double y2, Attributes attributes) {
  out_ += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" +
          Number(y2) + "\"";
  Attrs(attributes);
  out_ += "/>\n";
}

void SvgWriter::Rect(double x, double y, double w, double h, Attributes attributes) {
  out_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" +
          Number(h) + "\"";
  Attrs(attributes);
  out_ += "/>\n";
}

void SvgWriter::Circle(double x, double y, double r, Attributes attributes) {
  out_ += "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(r) + "\"";
  Attrs(attributes);
  out_ += "/>\n";
}

void SvgWriter::Text(double x, double y, std::string_view text, Attributes attributes) {
  out_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"";
  Attrs(attributes);
  out_ += '>';
  out_ += Escape(text);
  out_ += "</text>\n";
}

// Points are separated by single spaces as "x,y"; an empty span writes points="".
void SvgWriter::Polyline(std::span<const Point> points, Attributes attributes) {
  out_ += "<polyline points=\"";
  bool first = true;
  for (const Point& p : points) {
    if (!first) out_ += ' ';
    first = false;
    out_ += Number(p.x);
    out_ += ',';
    out_ += Number(p.y);
  }
  out_ += '"';
  Attrs(attributes);
  out_ += "/>\n";
}

// The swap leaves out_ empty, so a later TakeText or Finish returns only what was appended after
// this call.
std::string SvgWriter::TakeText() {
  std::string text;
  text.swap(out_);
  return text;
}

std::string SvgWriter::Finish() {
  out_ += "</svg>\n";
  return std::move(out_);
}

}  // namespace floodwave::drawing
