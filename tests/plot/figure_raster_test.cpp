// The figure as pixels: PNG and PDF outputs decoded by tools other than the
// library that wrote them, the outputs of a call appearing together with
// them or not at all, and the stage and loop rating figures rasterised and
// looked at where their data puts their lines and marks.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hydraulics/section.h"
#include "plot/figure_format.h"
#include "plot/plot_runner.h"
#include "plot/svg_reading.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::plot::testing;
using floodwave::testing::FilesIn;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;

constexpr const char* kNotBuilt =
    "floodwave-plot is built without PNG and PDF (librsvg2-dev and libcairo2-dev)";
constexpr const char* kBlue = "#0072B2";
constexpr const char* kOrange = "#D55E00";
constexpr const char* kGreen = "#009E73";
// The most a pixel on a line may differ from its colour (the edges of a
// line are blended into what lies under it), and the least a pixel away
// from every line must.
constexpr int kOnTheLine = 40;
constexpr int kAway = 90;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The probe (tests/plot/data/png_probe.py) on `png`: its output lines.
std::vector<std::string> Probe(const TempDir& dir, std::vector<std::string> args) {
  const auto python3 = FindProgram("python3");
  if (!python3) return {};
  args.insert(args.begin(), FLOODWAVE_TEST_DATA "/plot/data/png_probe.py");
  const CommandRun r = RunTool(*python3, dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return Lines(r.out);
}

// How far the colour nearest to `colour` within 3 pixels of each point
// (in figure units, drawn at `scale` pixels each) is from it.
struct Spot {
  double x, y;
  std::string colour;
};
std::vector<int> Near(const TempDir& dir, const std::string& png, double scale,
                      const std::vector<Spot>& spots) {
  std::vector<std::string> args = {"near", png, "3"};
  for (const Spot& s : spots) {
    args.push_back(std::to_string(s.x * scale) + "," + std::to_string(s.y * scale) + "," + s.colour);
  }
  std::vector<int> distances;
  for (const std::string& line : Probe(dir, args)) distances.push_back(std::stoi(line));
  return distances;
}

// The size the SVG document gives itself.
std::pair<double, double> PageSize(const std::string& svg) {
  const std::size_t root = svg.find("<svg");
  return {std::stod(Attribute(svg, root, "width")), std::stod(Attribute(svg, root, "height"))};
}

// A hydrograph figure's axes, read off its tick labels: the time across,
// and the values of panel p (0 discharge, 1 depth or stage, 2 velocity).
struct Axis {
  double v0 = 0, p0 = 0, per_unit = 1;  // pixel = p0 + (value - v0) * per_unit
  double At(double v) const { return p0 + (v - v0) * per_unit; }
};
Axis FromTicks(const std::vector<std::pair<double, double>>& ticks) {  // (value, pixel)
  EXPECT_GE(ticks.size(), 2u);
  if (ticks.size() < 2) return {};
  return {ticks.front().first, ticks.front().second,
          (ticks.back().second - ticks.front().second) / (ticks.back().first - ticks.front().first)};
}
bool Numeric(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789.-") == std::string::npos;
}
Axis TimeAxis(const std::string& svg) {
  std::vector<std::pair<double, double>> ticks;
  for (const PlacedText& t : Texts(svg)) {
    if (t.anchor == "middle" && Numeric(t.text)) ticks.push_back({std::stod(t.text), t.x});
  }
  return FromTicks(ticks);
}
Axis ValueAxis(const std::string& svg, int panel) {
  std::vector<double> tops;
  for (std::size_t at = svg.find("<rect x=\"86\""); at != std::string::npos;
       at = svg.find("<rect x=\"86\"", at + 1)) {
    if (Attribute(svg, at, "fill") == "none") tops.push_back(std::stod(Attribute(svg, at, "y")));
  }
  EXPECT_EQ(tops.size(), 3u);
  if (tops.size() != 3) return {};
  const double top = tops[static_cast<std::size_t>(panel)];
  std::vector<std::pair<double, double>> ticks;
  for (const PlacedText& t : Texts(svg)) {
    if (t.anchor == "end" && Numeric(t.text) && t.y >= top && t.y <= top + 200) {
      ticks.push_back({std::stod(t.text), t.y - 4.5});  // labels sit 4.5 below their tick
    }
  }
  return FromTicks(ticks);
}

// The figure of `args` as SVG and as PNG at two pixels per unit: through
// floodwave-plot's own PNG output where it is built in, through
// rsvg-convert otherwise.
struct Rasterised {
  std::string svg;
  std::string png;
};
std::optional<Rasterised> Rasterise(const TempDir& dir, std::vector<std::string> args,
                                    const std::string& name) {
  std::vector<std::string> svg_args = {"-o", dir / (name + ".svg")};
  svg_args.insert(svg_args.end(), args.begin(), args.end());
  const CommandRun svg = Plot(svg_args);
  EXPECT_EQ(svg.status, 0) << svg.err;
  const std::string png = dir / (name + ".png");
  if (FormatBuiltIn(FigureFormat::kPng)) {
    args.insert(args.begin(), {"-o", png});
    const CommandRun r = Plot(args);
    EXPECT_EQ(r.status, 0) << r.err;
  } else {
    const auto rsvg_convert = FindProgram("rsvg-convert");
    if (!rsvg_convert) return std::nullopt;
    const CommandRun r = RunTool(*rsvg_convert, dir, {"-z", "2", "-o", png, dir / (name + ".svg")});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  if (!FindProgram("python3")) return std::nullopt;
  return Rasterised{ReadFile(dir / (name + ".svg")), png};
}

// A short wave: station 1 peaks at 300 m3/s at 600 s.
const std::string kShortWave = "10\n2\n0.0005\n0.03\n2.5\n5000\n600\n300\n1200\n\n0.25\n1500\n1 51 101\n";

TEST(FigureRaster, PngAndPdfAreTheFigureAsOtherToolsDecodeThem) {
  if (!FormatBuiltIn(FigureFormat::kPng)) GTEST_SKIP() << kNotBuilt;
  if (!FindProgram("python3")) GTEST_SKIP() << "python3 is needed to read the PNG";
  TempDir dir;
  MakeResults(dir, kShortWave + "20\nP.RES\n");
  for (const char* name : {"p.svg", "P.PNG", "p.pdf"}) {
    const CommandRun r = Plot({"-o", dir / name, dir / "P.RES"});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
  }
  const std::string svg = ReadFile(dir / "p.svg");
  const auto [width, height] = PageSize(svg);
  const double peak_x = TimeAxis(svg).At(600), peak_y = ValueAxis(svg, 0).At(300);

  // The PNG: two pixels to a unit, 8-bit RGB, every chunk sound; station
  // 1's peak mark where the figure puts it, white paper around it.
  EXPECT_EQ(Probe(dir, {"size", dir / "P.PNG"}),
            (std::vector<std::string>{std::to_string(static_cast<int>(2 * width)) + " " +
                                      std::to_string(static_cast<int>(std::ceil(2 * height))) + " 8 2"}));
  EXPECT_EQ(Near(dir, dir / "P.PNG", 2, {{peak_x, peak_y, kBlue}, {4, 4, "#FFFFFF"}}),
            (std::vector<int>{0, 0}));
  if (const auto file = FindProgram("file")) {
    const CommandRun r = RunTool(*file, dir, {"-b", dir / "P.PNG"});
    EXPECT_EQ(r.out.rfind("PNG image data, " + std::to_string(static_cast<int>(2 * width)) + " x ", 0), 0u)
        << r.out;
  }

  // The PDF: one page of the figure's size at 96 units to the inch, which
  // poppler draws back with the same mark in the same place.
  const auto pdfinfo = FindProgram("pdfinfo"), pdftoppm = FindProgram("pdftoppm");
  if (!pdfinfo || !pdftoppm)
    GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are needed to read the PDF";
  const CommandRun info = RunTool(*pdfinfo, dir, {dir / "p.pdf"});
  ASSERT_EQ(info.status, 0) << info.err;
  const auto field = [&](const std::string& name) {
    for (const std::string& line : Lines(info.out)) {
      if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', name.size() + 1));
    }
    return std::string();
  };
  EXPECT_EQ(field("Pages"), "1");
  std::ostringstream size;
  size << width * 0.75 << " x " << height * 0.75 << " pts";
  EXPECT_EQ(field("Page size"), size.str());
  const CommandRun page =
      RunTool(*pdftoppm, dir, {"-r", "96", "-png", "-singlefile", dir / "p.pdf", dir / "page"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::vector<std::string> page_size = Probe(dir, {"size", dir / "page.png"});
  ASSERT_EQ(page_size.size(), 1u);
  EXPECT_EQ(page_size[0].rfind(std::to_string(static_cast<int>(width)) + " ", 0), 0u) << page_size[0];
  EXPECT_LE(Near(dir, dir / "page.png", 1, {{peak_x, peak_y, kBlue}}), (std::vector<int>{kOnTheLine}));
}

TEST(FigureRaster, WithoutTheLibraryPngAndPdfAreBadUsage) {
  if (FormatBuiltIn(FigureFormat::kPng))
    GTEST_SKIP() << "PNG and PDF are built in: the other tests show them";
  TempDir dir;
  MakeResults(dir, kShortWave + "20\nP.RES\n");
  for (const auto& [name, format] : {std::pair{"x.png", "PNG"}, std::pair{"X.PDF", "PDF"}}) {
    const CommandRun r = Plot({"-o", dir / name, "--summary-csv", dir / "s.csv", dir / "P.RES"});
    EXPECT_EQ(r.status, kExitBadUsage) << name;
    EXPECT_EQ(r.err.rfind("floodwave-plot: -o " + (dir / name) + ": " + format +
                              " is not built into this floodwave-plot",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(FilesIn(dir.path()).size(), 1u) << "nothing written";
  }
  EXPECT_NE(Plot({"--help"}).out.find("built without PNG and PDF"), std::string::npos);
  EXPECT_EQ(RunTool(FLOODWAVE_PLOT_EXE, dir, {"-o", "x.png", "P.RES"}).status, 2);
}

TEST(FigureRaster, PngAndPdfAppearWithTheOtherOutputsOrNotAtAll) {
  if (!FormatBuiltIn(FigureFormat::kPng)) GTEST_SKIP() << kNotBuilt;
  TempDir dir;
  MakeResults(dir, kShortWave + "4\nQ.RES\n");  // 1500 rows: a CSV of about 250 kB
  const struct {
    std::vector<std::string> args;
    unsigned long limit;  // bytes a file may have
    const char* fails;
  } cases[] = {
      {{"-o", "a.png", "--summary-csv", "s.csv"}, 50000, "a.png"},  // the PNG is larger
      {{"-o", "a.pdf", "--csv", "rows.csv"}, 100000, "rows.csv"},   // the CSV is
  };
  for (const auto& c : cases) {
    floodwave::testing::ChildOptions options;
    options.args = c.args;
    options.args.push_back("Q.RES");
    options.input_kind = floodwave::testing::ChildInput::kDevNull;
    options.file_size_limit = c.limit;
    options.ignored_signal = SIGXFSZ;
    const floodwave::testing::ProgramRun run =
        floodwave::testing::RunChild(FLOODWAVE_PLOT_EXE, dir.path(), options);
    EXPECT_EQ(run.exit_status, 1) << c.fails;
    EXPECT_NE(run.err.find(std::string(c.fails) + ": File too large"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no other output was written either"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(dir.path()).size(), 1u) << "none of the outputs, no hidden file";
    // Without the limit both appear.
    const CommandRun whole = RunTool(FLOODWAVE_PLOT_EXE, dir, options.args);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(FilesIn(dir.path()).size(), 3u);
    for (std::size_t i = 0; i < c.args.size(); i += 2) std::filesystem::remove(dir / c.args[i + 1]);
  }
}

TEST(FigureRaster, StageFigureDrawsEachStationAtItsLevel) {
  TempDir dir;
  // Uniform flow 2.5 m deep until the wave comes: at 200 s it has not
  // reached stations 2 and 3, whose beds lie 1.25 m and 0 m above the
  // downstream end; station 1 starts 2.5 m above it.
  MakeResults(dir, WorkedAnswers("0.25", "600", "40", "S.RES"));
  const std::optional<Rasterised> figure = Rasterise(dir, {"--stage", dir / "S.RES"}, "stage");
  if (!figure) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) and python3 are needed to look at the pixels";
  const Axis t = TimeAxis(figure->svg), stage = ValueAxis(figure->svg, 1);
  const std::vector<int> found = Near(dir, figure->png, 2,
                                      {{t.At(200), stage.At(3.75), kOrange},
                                       {t.At(200), stage.At(2.5), kGreen},
                                       {t.At(10), stage.At(5.0), kBlue},
                                       // Between the stations' levels, none of them.
                                       {t.At(200), stage.At(3.1), kOrange},
                                       {t.At(200), stage.At(3.1), kGreen},
                                       {t.At(200), stage.At(4.4), kBlue}});
  ASSERT_EQ(found.size(), 6u);
  EXPECT_LE(found[0], kOnTheLine) << "station 2 at 3.75 m";
  EXPECT_LE(found[1], kOnTheLine) << "station 3 at 2.5 m";
  EXPECT_LE(found[2], kOnTheLine) << "station 1 at 5 m";
  for (std::size_t i = 3; i < 6; ++i) EXPECT_GE(found[i], kAway) << "nothing between the levels " << i;
}

TEST(FigureRaster, LoopRatingDrawsItsStartRatingAndPeakWhereTheyBelong) {
  TempDir dir;
  MakeResults(dir, WorkedAnswers("0.25", "7200", "240", "L.RES"));
  const std::optional<Rasterised> figure = Rasterise(dir, {"--loop", dir / "L.RES"}, "loop");
  if (!figure) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) and python3 are needed to look at the pixels";
  // Each station's largest discharge and its depth, from the rows as CSV.
  const CommandRun csv = Plot({"--csv", "-", dir / "L.RES"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::array<std::pair<double, double>, 3> peak{};  // (depth, discharge)
  for (const auto& row : CsvRows(csv.out)) {
    if (row.size() < 7 || row[0] == "time_s") continue;
    const std::size_t k = static_cast<std::size_t>(std::stoi(row[1]) - 1);
    if (std::stod(row[4]) > peak[k].second) peak[k] = {std::stod(row[5]), std::stod(row[4])};
  }
  const Section section = MakeSection(10, 2, 0.0005f, 0.03f);
  const double Qo = ManningFlow(2.5, section).Qn;
  const char* colours[] = {kBlue, kOrange, kGreen};
  std::vector<Spot> spots;
  for (int k = 0; k < 3; ++k) {
    const PanelScale s = ReadScale(figure->svg, k);
    const auto px = [&](double depth) { return s.px0 + (depth - s.x0) / s.dx; };
    const auto py = [&](double q) { return s.py0 + (q - s.y0) / s.dy; };
    const double deep = 4.0;
    spots.insert(spots.end(), {{px(2.5), py(Qo), colours[k]},
                               {px(deep), py(ManningFlow(deep, section).Qn), "#555555"},
                               {px(peak[k].first), py(peak[k].second), colours[k]},
                               // Far off the rating at that depth, nothing.
                               {px(deep), py(ManningFlow(deep, section).Qn) - 60, colours[k]}});
  }
  const std::vector<int> found = Near(dir, figure->png, 2, spots);
  ASSERT_EQ(found.size(), 12u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_LE(found[4 * k], kOnTheLine) << "station " << k + 1 << ": the start dot in uniform flow";
    EXPECT_LE(found[4 * k + 1], kOnTheLine) << "station " << k + 1 << ": the rating at 4 m";
    EXPECT_LE(found[4 * k + 2], kOnTheLine) << "station " << k + 1 << ": the loop through the peak row";
    EXPECT_GE(found[4 * k + 3], kAway) << "station " << k + 1;
  }
}

}  // namespace
}  // namespace floodwave::plot
