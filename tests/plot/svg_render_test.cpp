// The plot as a renderer sees it: it parses as XML, rasterises, and holds
// the lines and labels it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/svg_writer.h"
#include "hydraulics/section.h"
#include "plot/plot_runner.h"
#include "plot/svg_reading.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::plot::testing;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

constexpr const char* kInflowDashes = "stroke=\"#000\" stroke-width=\"1.4\" stroke-dasharray=\"6 4\"";

void ExpectRenders(const TempDir& dir, const std::string& svg) {
  const auto xmllint = FindProgram("xmllint");
  const auto rsvg_convert = FindProgram("rsvg-convert");
  if (!xmllint || !rsvg_convert) {
    GTEST_SKIP() << "xmllint (libxml2-utils) and rsvg-convert (librsvg2-bin) are needed";
  }
  const CommandRun xml = RunTool(*xmllint, dir, {"--noout", svg});
  EXPECT_EQ(xml.status, 0) << xml.err;
  const std::string png = dir / "plot.png";
  const CommandRun render = RunTool(*rsvg_convert, dir, {"-o", png, svg});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(render.err, "") << "the renderer has nothing to complain about";
  EXPECT_TRUE(std::filesystem::exists(png) && std::filesystem::file_size(png) > 0) << "an image was drawn";
}

TEST(SvgRender, WorkedExampleHasItsLinesAndLabels) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.125", "7200", "480", "WAVE.RES"));
  const CommandRun plot = Plot({dir / "WAVE.RES"});  // plot beside the file, summary printed
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "WAVE.RES.svg");
  ExpectRenders(dir, dir / "WAVE.RES.svg");
  // Three stations in each of three panels, and the inflow (dashes on a
  // casing) in the first.
  EXPECT_EQ(Count(svg, "<polyline"), 3u * 3u + 2u + 2u) << "and the inflow's legend entry";
  EXPECT_EQ(Count(svg, kInflowDashes), 2u) << "the inflow and its legend entry";
  for (const char* label :
       {"station 1: node 1, x = 0 m", "station 2: node 51, x = 2500 m", "station 3: node 101, x = 5000 m",
        "discharge (m³/s)", "depth (m)", "velocity (m/s)", "time (s)", "normal end, T = 7200.00 s",
        "B = 10 m, m = 2, Jf = 0.0005, n = 0.03, hn = 2.5 m, LT = 5000 m, DT = 0.125 s"}) {
    EXPECT_EQ(Count(svg, std::string(">") + label + "<"), 1u) << label;
  }
  // Round ticks of the time axis.
  for (const char* tick : {">0<", ">1000<", ">7000<"}) EXPECT_GE(Count(svg, tick), 1u) << tick;
}

TEST(SvgRender, ALengthTooLongForItsFieldIsTakenAsNdivTimesDx) {
  TempDir dir;
  // LT = 20000 m prints as asterisks on the header page.
  MakeResults(dir, "10\n2\n0.0005\n0.03\n2.5\n20000\n3600\n300\n7200\n\n2\n600\n1 51 101\n30\nLONG.RES\n");
  const CommandRun plot = Plot({"-o", dir / "long.svg", dir / "LONG.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "long.svg");
  EXPECT_EQ(Count(svg, "LT = 20000 m,"), 1u);
  EXPECT_EQ(Count(svg, "LT = ?"), 0u);
  EXPECT_EQ(Count(svg, "node 101, x = 20000 m<"), 1u);
}

TEST(SvgRender, RunStoppedByACheckIsMarkedAfterItsLastRow) {
  TempDir dir;
  MakeResults(dir, "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\n\n1\n600\n1 50 101\n10\nSTOP.RES\n\n");
  const CommandRun plot = Plot({"-o", dir / "stop.svg", dir / "STOP.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "stop.svg");
  ExpectRenders(dir, dir / "stop.svg");
  EXPECT_EQ(Count(svg, ">stopped: Courant condition not met after T = 0.00 s<"), 1u);
  EXPECT_EQ(Count(svg, "<circle"), 9u) << "a lone row is a dot in each panel";
}

TEST(SvgRender, SeveralFilesAreOverlaidAndNamedByWhatDiffers) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "3600", "240", "A.RES"));
  // The larger step breaks the Courant condition at T = 3180 s.
  MakeResults(dir, WorkedAnswers("0.5", "3600", "120", "B.RES") + "\n");
  const CommandRun plot = Plot({"-o", dir / "both.svg", dir / "A.RES", dir / "B.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "both.svg");
  ExpectRenders(dir, dir / "both.svg");
  EXPECT_EQ(Count(svg, "<polyline"), 2u * (9u + 2u) + 2u);
  EXPECT_EQ(Count(svg, ">DT = 0.25, NFREQ = 240:<"), 1u) << "the legend";
  EXPECT_EQ(Count(svg, ">DT = 0.5, NFREQ = 120:<"), 1u);
  EXPECT_EQ(Count(svg, ">DT = 0.25, NFREQ = 240 (" + dir / "A.RES" + "): B = 10 m,"), 1u) << "the subtitle";
  EXPECT_EQ(Count(svg, "stroke-dasharray=\"9 4\""), 3u * 3u + 3u) << "the second file's lines and legend";
  EXPECT_EQ(Count(svg, ">DT = 0.25, NFREQ = 240: normal end, T = 3600.00 s<"), 1u);
  EXPECT_EQ(Count(svg, ">DT = 0.5, NFREQ = 120: stopped: Courant condition not met after T = 3180.00 s<"),
            1u);

  // A copy shows the same values as A.RES: the two keep their paths.
  std::filesystem::copy_file(dir / "A.RES", dir / "C.RES");
  const CommandRun three = Plot({"-o", dir / "three.svg", dir / "A.RES", dir / "B.RES", dir / "C.RES"});
  ASSERT_EQ(three.status, 0) << three.err;
  const std::string svg3 = ReadFile(dir / "three.svg");
  EXPECT_EQ(Count(svg3, ">" + dir / "A.RES" + ":<"), 1u);
  EXPECT_EQ(Count(svg3, ">" + dir / "C.RES" + ":<"), 1u);
  EXPECT_EQ(Count(svg3, ">DT = 0.5, NFREQ = 120:<"), 1u);
  // Nothing differs at all: the paths.
  const CommandRun same = Plot({"-o", dir / "same.svg", dir / "A.RES", dir / "C.RES"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(Count(ReadFile(dir / "same.svg"), ">" + dir / "C.RES" + ": normal end, T = 3600.00 s<"), 1u);
}

TEST(SvgRender, EveryOneOfSixFilesHasItsOwnStyleAndItsOwnEndLabel) {
  TempDir dir;
  std::vector<std::string> args = {"-o", dir / "six.svg"};
  const char* steps[] = {"0.25", "0.5", "1", "2", "0.125", "0.75"};
  for (int i = 0; i < 6; ++i) {
    const std::string name = "R" + std::to_string(i) + ".RES";
    MakeResults(dir, WorkedAnswers(steps[i], "600", "40", name) + "\n");
    args.push_back(dir / name);
  }
  const CommandRun plot = Plot(args);
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "six.svg");
  ExpectRenders(dir, dir / "six.svg");
  // The stations' lines: each style (colour and dash) drawn once in each
  // of the three panels, 6 files x 3 stations styles in all.
  std::map<std::string, int> styles;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    const std::string colour = Attribute(svg, at, "stroke");
    if (colour == "#fff" || colour == "#000") continue;  // the inflow
    ++styles[colour + " / " + Attribute(svg, at, "stroke-dasharray")];
  }
  EXPECT_EQ(styles.size(), 6u * 3u);
  for (const auto& [style, lines] : styles) EXPECT_EQ(lines, 3) << style;
  // The end labels: one each, on rows of their own above the top panel.
  const std::size_t panel = svg.find("<rect x=\"86\"");
  ASSERT_NE(panel, std::string::npos);
  const double panel_top = std::stod(Attribute(svg, panel, "y"));
  std::set<std::string> rows;
  for (int i = 0; i < 6; ++i) {
    const std::string label = std::string(">DT = ") + steps[i] + ": ";
    int labels = 0;
    for (std::size_t at = svg.find(label); at != std::string::npos; at = svg.find(label, at + 1)) {
      const std::size_t text = svg.rfind("<text", at);
      if (Attribute(svg, text, "fill").empty()) continue;  // the subtitle, not the end
      const std::string y = Attribute(svg, text, "y");
      EXPECT_LT(std::stod(y), panel_top) << label;
      rows.insert(y);
      ++labels;
    }
    EXPECT_EQ(labels, 1) << label;
  }
  EXPECT_EQ(rows.size(), 6u) << "six end labels on six rows";
}

// The peak marks of the discharge panel: their texts in panel order.
std::vector<std::string> PeakMarks(const std::string& svg) {
  std::vector<std::string> marks;
  for (std::size_t at = svg.find("class=\"peak\""); at != std::string::npos;
       at = svg.find("class=\"peak\"", at + 1)) {
    const std::size_t from = svg.find('>', at) + 1;
    marks.push_back(Attribute(svg, svg.rfind("<text", at), "fill") + " " +
                    svg.substr(from, svg.find('<', from) - from));
  }
  return marks;
}

TEST(SvgRender, PeaksAreMarkedWithTheirPrintedValuesOnlyWhereTheRowsShowOne) {
  TempDir dir;
  // A short wave: it peaks at stations 1 and 2, and station 3's largest
  // discharge is still the last row's.
  MakeResults(dir, "10\n2\n0.0005\n0.03\n2.5\n5000\n600\n300\n1200\n\n0.25\n1500\n1 51 101\n20\nP.RES\n");
  const CommandRun plot = Plot({"-o", dir / "p.svg", dir / "P.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "p.svg");
  ExpectRenders(dir, dir / "p.svg");
  EXPECT_EQ(PeakMarks(svg), (std::vector<std::string>{"#0072B2 300.000 m³/s at 600.00 s",
                                                      "#D55E00 177.452 m³/s at 1140.00 s"}));
  // Cut before station 2's peak, the rows no longer show it falling.
  const CommandRun cut = Plot({"-o", dir / "cut.svg", "--to", "1000", dir / "P.RES"});
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(PeakMarks(ReadFile(dir / "cut.svg")).size(), 1u) << "the peak outside the window is not marked";

  // Stopped by the Courant check at 3180 s, before the inflow peaks at
  // 3600 s: station 2's last rows swing, and the largest of them is no
  // peak, in the figure as in the summary.
  MakeResults(dir, WorkedAnswers("0.5", "3600", "120", "B.RES") + "\n");
  const CommandRun stopped = Plot({"-o", dir / "b.svg", "--summary", dir / "B.RES"});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_EQ(PeakMarks(ReadFile(dir / "b.svg")), std::vector<std::string>{});
  EXPECT_EQ(Count(stopped.out, " rising_at_end "), 3u) << stopped.out;
}

// Every point of the line from a to b, a pixel apart.
std::vector<floodwave::drawing::Point> Along(floodwave::drawing::Point a, floodwave::drawing::Point b) {
  const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y));
  std::vector<floodwave::drawing::Point> points;
  for (int i = 0; i <= steps; ++i) {
    points.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
  }
  return points;
}

TEST(SvgRender, PeakLabelsKeepOffTheLinesWhereThereIsRoom) {
  TempDir dir;
  MakeResults(dir, "10\n2\n0.0005\n0.03\n2.5\n5000\n600\n300\n1200\n\n0.25\n1500\n1 51 101\n20\nP.RES\n");
  const CommandRun plot = Plot({"-o", dir / "p.svg", dir / "P.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "p.svg");
  // The discharge panel's lines, the inflow's included.
  const std::size_t panel = svg.find("clip-path=\"url(#panel0)\"");
  ASSERT_NE(panel, std::string::npos);
  std::vector<floodwave::drawing::Point> drawn;
  for (std::size_t at = svg.find("<polyline", panel); at < svg.find("</g>", panel);
       at = svg.find("<polyline", at + 1)) {
    std::istringstream in(Attribute(svg, at, "points"));
    std::vector<floodwave::drawing::Point> line;
    double x = 0, y = 0;
    char comma = 0;
    while (in >> x >> comma >> y) line.push_back({x, y});
    for (std::size_t i = 1; i < line.size(); ++i) {
      for (const auto& p : Along(line[i - 1], line[i])) drawn.push_back(p);
    }
  }
  ASSERT_GT(drawn.size(), 1000u);
  int labels = 0;
  for (const PlacedText& t : Texts(svg)) {
    if (t.text.find(" m³/s at ") == std::string::npos) continue;
    ++labels;
    // The label's box, 11 px type: from its baseline 10 px up and 3 down,
    // about 0.64 of the size for each character.
    std::size_t chars = 0;
    for (unsigned char c : t.text) chars += (c & 0xC0) != 0x80;
    const double right = t.x + 0.64 * 11 * static_cast<double>(chars);
    for (const auto& p : drawn) {
      EXPECT_FALSE(p.x > t.x && p.x < right && p.y > t.y - 10 && p.y < t.y + 3)
          << t.text << " crosses a line at " << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(labels, 2);
}

TEST(SvgRender, LongRunsAreInHoursAndAWindowZoomsOnTheEvent) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "9000", "4", "H.RES"));  // a row a second
  const auto time_labels = [](const std::string& svg) {
    std::vector<std::string> labels;
    const std::string axis = "text-anchor=\"middle\">";
    for (std::size_t at = svg.find(axis); at != std::string::npos; at = svg.find(axis, at + 1)) {
      const std::size_t from = at + axis.size();
      labels.push_back(svg.substr(from, svg.find('<', from) - from));
    }
    return labels;
  };
  const CommandRun whole = Plot({"-o", dir / "h.svg", dir / "H.RES"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string svg = ReadFile(dir / "h.svg");
  ExpectRenders(dir, dir / "h.svg");
  EXPECT_EQ(time_labels(svg),
            (std::vector<std::string>{"0:00", "0:15", "0:30", "0:45", "1:00", "1:15", "1:30", "1:45", "2:00",
                                      "2:15", "2:30", "time (h:mm)"}));
  // Up to two hours the axis stays in seconds.
  const CommandRun zoom = Plot({"-o", dir / "z.svg", "--from", "0:50", "--to", "7800", dir / "H.RES"});
  ASSERT_EQ(zoom.status, 0) << zoom.err;
  const std::string zoomed = ReadFile(dir / "z.svg");
  ExpectRenders(dir, dir / "z.svg");
  EXPECT_EQ(time_labels(zoomed), (std::vector<std::string>{"3000", "3500", "4000", "4500", "5000", "5500",
                                                           "6000", "6500", "7000", "7500", "time (s)"}));
  // The lines keep their detail in the window: its own 800 bins, not the
  // 427 that bins over the whole run would leave in it.
  const std::size_t line = zoomed.find("<polyline");
  const std::string points = Attribute(zoomed, line, "points");
  EXPECT_GT(static_cast<std::size_t>(std::count(points.begin(), points.end(), ',')), 700u);
}

// The first point of every polyline, in document order.
std::vector<floodwave::drawing::Point> FirstPoints(const std::string& svg) {
  std::vector<floodwave::drawing::Point> points;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    const std::string first = Attribute(svg, at, "points");
    points.push_back({std::stod(first), std::stod(first.substr(first.find(',') + 1))});
  }
  return points;
}

TEST(SvgRender, StageIsTheDepthAboveTheDownstreamBed) {
  TempDir dir;
  // Uniform flow at first: 2.5 m deep everywhere, on a bed 0.0005 * 5000 =
  // 2.5 m higher at station 1 than at station 3, 1.25 m at station 2.
  MakeResults(dir, WorkedAnswers("0.25", "600", "40", "S.RES"));
  for (const bool stage : {false, true}) {
    std::vector<std::string> args = {"-o", dir / "s.svg", "--force", dir / "S.RES"};
    if (stage) args.push_back("--stage");
    const CommandRun plot = Plot(args);
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string svg = ReadFile(dir / "s.svg");
    ExpectRenders(dir, dir / "s.svg");
    EXPECT_EQ(Count(svg, ">stage (m)<"), stage ? 1u : 0u);
    EXPECT_EQ(Count(svg, ">depth (m)<"), stage ? 0u : 1u);
    EXPECT_EQ(Count(svg, ">stage: the water level above the bed at the downstream end"), stage ? 1u : 0u);
    // The second panel's lines come after the first's three and the
    // inflow's two.
    const std::vector<floodwave::drawing::Point> first = FirstPoints(svg);
    ASSERT_GE(first.size(), 8u);
    const double y1 = first[5].y, y2 = first[6].y, y3 = first[7].y;
    if (!stage) {
      EXPECT_EQ(y1, y3);
      EXPECT_EQ(y2, y3);
    } else {
      EXPECT_LT(y1, y2) << "station 1 stands highest";
      EXPECT_NEAR(y3 - y1, 2 * (y3 - y2), 0.2) << "the bed falls evenly along the channel";
    }
  }
}

TEST(SvgRender, LongRunStaysSmallAndKeepsItsPeak) {
  TempDir dir;
  // Every step of a 40000 s run: 320001 rows.
  MakeResults(dir, WorkedAnswers("0.125", "40000", "1", "LONG.RES"));
  const CommandRun plot = Plot({"-o", dir / "long.svg", dir / "LONG.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadFile(dir / "long.svg");
  EXPECT_LT(svg.size(), 300000u);
  ExpectRenders(dir, dir / "long.svg");
  // The peak of 300 m3/s at the first station is the top tick of the
  // discharge axis, and a point of its line lies on that tick's height.
  const std::size_t label = svg.find(">300<");
  ASSERT_NE(label, std::string::npos);
  const std::size_t y_at = svg.rfind(" y=\"", label);
  const double tick_text_y = std::stod(svg.substr(y_at + 4));
  const double peak_line_y = tick_text_y - 4.5;  // labels sit 4.5 below their tick
  const std::string y = floodwave::drawing::SvgWriter::Number(peak_line_y);
  EXPECT_TRUE(svg.find("," + y + " ") != std::string::npos || svg.find("," + y + "\"") != std::string::npos)
      << "a point at y = " << y;
}

// ---------------------------------------------------------------- loop rating
TEST(SvgRender, LoopRatingHasAPanelPerStationWithItsLoopBesideTheManningRating) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "7200", "240", "L.RES"));
  const Section section = MakeSection(10, 2, 0.0005f, 0.03f);
  // Station 1's bed is 0.0005 * 5000 m above the downstream end's, station 2's half that.
  constexpr double kBed[] = {2.5, 1.25, 0};
  std::array<double, 3> start_depth{};
  for (const bool stage : {false, true}) {
    std::vector<std::string> args = {"--loop", "-o", dir / "l.svg", "--force", dir / "L.RES"};
    if (stage) args.push_back("--stage");
    const CommandRun plot = Plot(args);
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string svg = ReadFile(dir / "l.svg");
    ExpectRenders(dir, dir / "l.svg");
    EXPECT_EQ(Count(svg, stage ? ">stage (m)<" : ">depth (m)<"), 3u);
    EXPECT_EQ(Count(svg, ">discharge (m³/s)<"), 3u);
    EXPECT_EQ(Count(svg, ">steady Manning rating<"), 1u);
    EXPECT_EQ(Count(svg, ">time (s)<"), 0u) << "the hydrographs give way to the loops";
    for (const char* title : {"node 1, x = 0 m<", "node 51, x = 2500 m<", "node 101, x = 5000 m<"}) {
      EXPECT_EQ(Count(svg, title), 1u) << title;
    }
    const auto loops = Groups(svg, "loop"), ratings = Groups(svg, "rating");
    ASSERT_EQ(loops.size(), 3u);
    ASSERT_EQ(ratings.size(), 3u);
    EXPECT_EQ(Count(svg, "class=\"start\""), 3u) << "each loop shows where it starts";
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(loops[k].size(), 1u) << "station " << k + 1 << ": one unbroken loop";
      EXPECT_GT(loops[k][0].size(), 20u);
      ASSERT_EQ(ratings[k].size(), 1u);
      const PanelScale scale = ReadScale(svg, k);
      // The curve is the program's own Manning discharge at the depth the
      // axis gives (the stage less the bed with --stage).
      const std::vector<floodwave::drawing::Point>& curve = ratings[k][0];
      for (const std::size_t i : {curve.size() / 4, curve.size() / 2, curve.size() - 2}) {
        const double depth = scale.H(curve[i].x) - (stage ? kBed[k] : 0);
        const double expected = ManningFlow(depth, section).Qn;
        EXPECT_NEAR(scale.Q(curve[i].y), expected, 0.01 * expected)
            << "station " << k + 1 << ", depth " << depth;
      }
      // The run starts in uniform flow at hn = 2.5 m: the stage adds the bed.
      const double first = scale.H(loops[k][0][0].x);
      if (!stage) {
        start_depth[k] = first;
        EXPECT_NEAR(first, 2.5, 0.02);
      } else {
        EXPECT_NEAR(first - start_depth[k], kBed[k], 0.02) << "station " << k + 1;
      }
    }
  }
}

TEST(SvgRender, LoopIsBrokenWhereACellIsMissingAndKeepsToTheWindow) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "7200", "240", "L.RES"));
  // Station 2's depth of the row at 3600 s shown as asterisks, as a value
  // too wide for its ten columns is.
  std::string text = ReadFile(dir / "L.RES");
  const std::size_t row = text.find("\n      3600.00 ");
  ASSERT_NE(row, std::string::npos);
  const std::size_t line_end = text.find('\n', row + 1);
  std::istringstream fields(text.substr(row + 1, line_end - row - 1));
  std::vector<std::string> cells;
  for (std::string c; fields >> c;) cells.push_back(c);
  ASSERT_EQ(cells.size(), 10u);
  const std::size_t cell = text.find(" " + cells[5] + " ", text.find(" " + cells[4] + " ", row) + 1);
  ASSERT_LT(cell, line_end);
  const std::size_t cell_end = cell + 1 + cells[5].size();
  text.replace(cell_end - 10, 10, std::string(10, '*'));
  floodwave::testing::WriteFile(dir / "L.RES", text);
  const CommandRun plot = Plot({"--loop", "-o", dir / "l.svg", dir / "L.RES"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const auto loops = Groups(ReadFile(dir / "l.svg"), "loop");
  ASSERT_EQ(loops.size(), 3u);
  EXPECT_EQ(loops[0].size(), 1u);
  EXPECT_EQ(loops[1].size(), 2u) << "the missing depth breaks station 2's loop";
  EXPECT_EQ(loops[2].size(), 1u);

  // A window limits the rows: from 1:00, the loops start off uniform flow.
  const CommandRun window = Plot({"--loop", "--from", "1:00", "-o", dir / "w.svg", dir / "L.RES"});
  ASSERT_EQ(window.status, 0) << window.err;
  const std::string svg = ReadFile(dir / "w.svg");
  const auto windowed = Groups(svg, "loop");
  ASSERT_EQ(windowed.size(), 3u);
  EXPECT_LT(windowed[0][0].size(), loops[0][0].size());
  EXPECT_GT(ReadScale(svg, 0).H(windowed[0][0][0].x), 2.6) << "at 1:00 the wave is passing station 1";
}

}  // namespace
}  // namespace floodwave::plot
