/*
 * Checks SvgWriter's static number formatting and escaping. Also checks that the elements it is
 * given build one document, whether the text is taken in pieces with TakeText before Finish or all
 * at once from Finish.
 */
#include "drawing/svg_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace floodwave::drawing {
namespace {

TEST(SvgWriter, NumbersHaveOneDecimalAtMost) {
  // Numbers are rounded to one decimal and trailing ".0" is dropped: 0.25 rounds away from zero to
  // 0.3, 99.96 carries to 100, and -0.04 and -0.0 both print as "0".
  const std::vector<std::pair<double, std::string>> cases = {{2.0, "2"},     {1234.56, "1234.6"},
                                                             {0.25, "0.3"},  {-3.45, "-3.5"},
                                                             {-0.04, "0"},   {-0.0, "0"},
                                                             {99.96, "100"}, {175.05, "175.1"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(SvgWriter::Number(v), text) << v;
}

TEST(SvgWriter, TextsAndAttributesAreEscaped) {
  EXPECT_EQ(SvgWriter::Escape("a<b & \"c\">d"), "a&lt;b &amp; &quot;c&quot;&gt;d");
  // Control characters are no XML text; a tab and UTF-8 pass.
  EXPECT_EQ(SvgWriter::Escape("x\x01y\tz\n"), "x?y\tz?");
  EXPECT_EQ(SvgWriter::Escape("m³/s \u00d7"), "m³/s \u00d7");
}

std::string Compose(SvgWriter& svg) {
  std::string text;
  svg.Rect(0, 0, 300, 200.5, {{"fill", "white"}});
  svg.Open("g", {{"clip-path", "url(#a)"}});
  // The first piece holds the XML declaration, the root start tag, the rect and the open group.
  text += svg.TakeText();
  // These print as "10,20" and "30.3,0": the same one-decimal rounding, with -0.01 turning into
  // "0".
  const std::vector<Point> line = {{10, 20.04}, {30.25, -0.01}};
  svg.Polyline(line, {{"stroke", "#000"}});
  svg.Line(1, 2, 3, 4);
  svg.Circle(5, 6, 2.2, {{"fill", "none"}});
  svg.Close("g");
  text += svg.TakeText();
  svg.Text(10, 20, "peak <300> m³/s", {{"text-anchor", "end"}, {"font-weight", "bold"}});
  return text + svg.Finish();
}

TEST(SvgWriter, ComposesADocumentWhetherTakenAtOnceOrInPieces) {
  // Root attributes follow viewBox in the order given, with their quotes escaped.
  SvgWriter svg(300, 200.5, {{"font-family", "DejaVu Sans, \"Arial\""}, {"font-size", "11"}});
  const std::string document = Compose(svg);
  EXPECT_EQ(document,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200.5\" "
            "viewBox=\"0 0 300 200.5\" font-family=\"DejaVu Sans, &quot;Arial&quot;\" font-size=\"11\">\n"
            "<rect x=\"0\" y=\"0\" width=\"300\" height=\"200.5\" fill=\"white\"/>\n"
            "<g clip-path=\"url(#a)\">\n"
            "<polyline points=\"10,20 30.3,0\" stroke=\"#000\"/>\n"
            "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>\n"
            "<circle cx=\"5\" cy=\"6\" r=\"2.2\" fill=\"none\"/>\n"
            "</g>\n"
            "<text x=\"10\" y=\"20\" text-anchor=\"end\" font-weight=\"bold\">peak &lt;300&gt; m³/s</text>\n"
            "</svg>\n");
  // Without root attributes the root element is as it always was.
  SvgWriter plain(1000, 80);
  // With no pieces taken, Finish returns the whole document, here just the root opened and closed.
  EXPECT_EQ(
      plain.Finish(),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"80\" viewBox=\"0 0 1000 80\">\n"
      "</svg>\n");
}

}  // namespace
}  // namespace floodwave::drawing
