/*
 * Draws study.csv as an SVG grid of panels, one row per summary figure that some run gives and one
 * column per parameter that takes more than one value. DrawStudy reads the table twice. The first
 * pass finds each parameter's and each figure's range and collects the suspect reasons. The second
 * sets bits in each panel's cells and under-axis strip for every row. The SVG is then written from
 * those bit masks, one panel at a time. The overload taking a path opens the output file, draws
 * into it and commits it only when drawing succeeded.
 */
#include "study/study_figure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "companion/command_status.h"
#include "companion/csv.h"
#include "companion/ending.h"
#include "companion/results_tail.h"
#include "companion/summary_columns.h"
#include "drawing/scale.h"
#include "drawing/svg_writer.h"
#include "study/run_status.h"

namespace floodwave::study {
namespace {

namespace fs = std::filesystem;
using drawing::LinearScale;
using drawing::NiceTicks;
using drawing::SvgWriter;
using drawing::TickForm;
using drawing::TickRange;
using drawing::Ticks;

// ---- Geometry (pixels) ----
constexpr int kPanelWidth = 230;  // plot area of one panel
constexpr int kPanelHeight = 120;
constexpr int kCell = 3;        // one marker's cell
constexpr int kLeft = 175;      // room for the figure names and the y labels
constexpr int kColumnGap = 60;  // y labels of the next column
constexpr int kTop = 92;        // title, legend, parameter names
constexpr int kRowGap = 48;     // x labels and the strip of runs without result
constexpr int kStrip = 14;      // the strip under the x axis
// Integer division leaves the remainder unused: 230 / 3 gives 76 cells (228 pixels) across, and
// 120 / 3 gives 40 cells up.
constexpr int kCellsX = kPanelWidth / kCell;
constexpr int kCellsY = kPanelHeight / kCell;

constexpr int kAxisSteps = 4;  // about this many steps on each axis

constexpr const char* kFont = "DejaVu Sans, Arial, sans-serif";
constexpr std::array<const char*, 3> kStationColours = {"#1f77b4", "#d62728", "#2ca02c"};
constexpr const char* kCross = "\u00d7";  // a run without result, under the axis
constexpr const char* kNoResultColour = "#c00000";
constexpr const char* kRefusedColour = "#888888";

// The summary figures drawn and their units, as they are named in study.csv.
constexpr std::size_t kFigures = companion::kStudyColumnNames.size() - companion::kFirstFigure;

// Accepts only text that from_chars reads whole as a finite double, so empty text, "1.5x", "nan"
// and "inf" all give nullopt.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Starts inverted (min +inf, max -inf), so Empty holds until the first Add and that Add sets both
// ends; Varies needs two distinct values, so adding 2 twice gives a non-empty range that does not
// vary.
struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  bool Varies() const { return min < max; }
  bool Empty() const { return !(min <= max); }
};

// Field positions in study.csv of every column the figure reads; suspect is optional, and a table
// without it has no suspect runs.
struct Columns {
  std::vector<std::size_t> parameter;  // index in study.csv of each parameter
  std::size_t ending = 0;
  std::size_t station = 0;
  std::optional<std::size_t> suspect;
  std::array<std::size_t, kFigures> figure{};
};

// Takes the first header field of each name; nullopt when any parameter, ending, station or
// summary figure column is missing.
std::optional<Columns> FindColumns(const std::vector<std::string>& header,
                                   const std::vector<std::string>& parameters) {
  const auto find = [&header](std::string_view name) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (header[k] == name) return k;
    }
    return std::nullopt;
  };
  Columns columns;
  for (const std::string& name : parameters) {
    const auto k = find(name);
    if (!k) return std::nullopt;
    columns.parameter.push_back(*k);
  }
  const auto ending = find("ending");
  const auto station = find("station");
  if (!ending || !station) return std::nullopt;
  columns.ending = *ending;
  columns.station = *station;
  columns.suspect = find("suspect");
  for (std::size_t f = 0; f < kFigures; ++f) {
    const auto k = find(companion::kStudyColumnNames[companion::kFirstFigure + f]);
    if (!k) return std::nullopt;
    columns.figure[f] = *k;
  }
  return columns;
}

// Kinds of marks: a point per station, full (normal end) or open (stopped by
// a run check); a square for a suspect result, whatever its station; a
// cross under the axis for a run without result, a square there for a
// suspect one with no finite value to draw.
enum Mark : std::uint8_t {
  // Bits, so one cell's byte can hold several kinds at once; the open bit of a station is its full
  // bit shifted by three, so station s (0 to 2) uses kFull1 << s and kOpen1 << s.
  kFull1 = 1,
  kFull2 = 2,
  kFull3 = 4,
  kOpen1 = 8,
  kOpen2 = 16,
  kOpen3 = 32,
  kSuspectPoint = 64,
};
enum StripMark : std::uint8_t { kNoResult = 1, kRefused = 2, kSuspectStrip = 4 };

constexpr const char* kSuspectColour = "#e07000";
// Suspect reasons named in the legend, each cut to so many characters; the
// rest are counted.
constexpr std::size_t kReasonsShown = 3;
constexpr std::size_t kLongestReason = 70;

// cells is row-major (cy * kCellsX + cx) with cy 0 as the bottom row; strip has one byte per x
// cell.
struct Panel {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kCellsX * kCellsY, 0);
  std::vector<std::uint8_t> strip = std::vector<std::uint8_t>(kCellsX, 0);
};

// Maps the value's fraction of the axis, clamped to [0, 1], onto cells and floors it; the top end
// is pulled back into the last cell. With Low 0, High 10 and 76 cells, 5 gives 38, while 10 and 12
// both give 75.
int CellOf(double value, const Ticks& axis, int cells) {
  const double t = (value - axis.Low()) / (axis.High() - axis.Low());
  const int cell = static_cast<int>(std::floor(std::clamp(t, 0.0, 1.0) * cells));
  return std::min(cell, cells - 1);
}

// "peak_discharge_m3s" as "peak discharge" and "m3/s".
struct FigureName {
  std::string what;
  std::string unit;
};

// The first suffix that matches sets the unit; a name matching none keeps its whole text and gets
// an empty unit. For example, "volume_m3" becomes "volume" with unit "m3".
FigureName NameOfFigure(std::string_view column) {
  constexpr std::pair<std::string_view, std::string_view> units[] = {{"_m3s", "m3/s"}, {"_ms", "m/s"},
                                                                     {"_m3", "m3"},    {"_pct", "%"},
                                                                     {"_m", "m"},      {"_s", "s"}};
  FigureName name{std::string(column), ""};
  for (const auto& [suffix, unit] : units) {
    if (column.ends_with(suffix)) {
      name.what = std::string(column.substr(0, column.size() - suffix.size()));
      name.unit = std::string(unit);
      break;
    }
  }
  for (char& c : name.what) {
    if (c == '_') c = ' ';
  }
  return name;
}

}  // namespace

// On a drawing failure this returns before Commit, so the output file is not committed.
bool DrawStudy(const fs::path& study_csv, const fs::path& svg, const std::vector<std::string>& parameters,
               std::ostream& err) {
  companion::OutputFile out(svg.string(), true);
  if (!out.Open()) {
    err << "floodwave-study: " << svg.string() << ": cannot be written: " << out.error() << "\n";
    return false;
  }
  if (!DrawStudy(study_csv, out, parameters, err)) return false;
  if (!out.Commit()) {
    err << "floodwave-study: " << svg.string() << ": cannot be written: " << out.error() << "\n";
    return false;
  }
  return true;
}

bool DrawStudy(const fs::path& study_csv, companion::OutputFile& out,
               const std::vector<std::string>& parameters, std::ostream& err) {
  // ---- Pass 1: the ranges ----
  std::ifstream in(study_csv, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) {
    err << "floodwave-study: " << study_csv.string() << ": cannot be read\n";
    return false;
  }
  // Both passes skip rows whose field count differs from this header, so every index in columns is
  // in range for the cells they read.
  const std::vector<std::string> header = companion::SplitCsvLine(line).fields;
  const std::optional<Columns> columns = FindColumns(header, parameters);
  if (!columns) {
    err << "floodwave-study: " << study_csv.string() << ":1: not a study's table\n";
    return false;
  }
  std::vector<Range> x(parameters.size());
  std::array<Range, kFigures> y{};
  // The reasons of the suspect runs, as study.csv gives them, in order.
  std::vector<std::string> reasons;
  std::size_t more_reasons = 0;
  // A row is suspect only when the table has a suspect column and that cell is not empty; the
  // pointer is into cells and lives only as long as that row.
  const auto suspect_of = [&columns](const std::vector<std::string>& cells) -> const std::string* {
    if (!columns->suspect || cells[*columns->suspect].empty()) return nullptr;
    return &cells[*columns->suspect];
  };
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = companion::SplitCsvLine(line).fields;
    if (cells.size() != header.size()) continue;
    // A suspect run is drawn apart: its values neither set nor stretch an
    // axis (a NaN run's peaks of thousands would flatten every other).
    if (const std::string* reason = suspect_of(cells)) {
      // The first three distinct reasons are kept in order of first appearance; later ones only
      // add to the count.
      if (std::find(reasons.begin(), reasons.end(), *reason) == reasons.end()) {
        if (reasons.size() < kReasonsShown) {
          reasons.push_back(*reason);
        } else {
          ++more_reasons;
        }
      }
      // A suspect row still widens the parameter ranges, so pass 2 can place its square or strip
      // mark inside the panel.
      for (std::size_t p = 0; p < parameters.size(); ++p) {
        if (auto v = Number(cells[columns->parameter[p]])) x[p].Add(*v);
      }
      continue;
    }
    // A value only a refused row holds is no value of the study.
    if (cells[columns->ending] != NameOf(Outcome::kRefused)) {
      for (std::size_t p = 0; p < parameters.size(); ++p) {
        if (auto v = Number(cells[columns->parameter[p]])) x[p].Add(*v);
      }
    }
    // Refused rows are left out of the x ranges above but still reach this loop for the figure
    // ranges.
    for (std::size_t f = 0; f < kFigures; ++f) {
      if (auto v = Number(cells[columns->figure[f]])) y[f].Add(*v);
    }
  }
  // A parameter gets a column of panels only when its range has two distinct values.
  std::vector<std::size_t> varied;
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    if (x[p].Varies()) varied.push_back(p);
  }
  std::vector<Ticks> xs;
  for (const std::size_t p : varied) {
    xs.push_back(NiceTicks(x[p].min, x[p].max, kAxisSteps, TickRange::kCover));
  }
  // Figures no run gives (the summary left them unknown) get no row.
  std::vector<std::size_t> figures;
  std::string without;
  for (std::size_t f = 0; f < kFigures; ++f) {
    if (!y[f].Empty()) {
      figures.push_back(f);
    } else {
      without += (without.empty() ? "" : ", ") +
                 std::string(companion::kStudyColumnNames[companion::kFirstFigure + f]);
    }
  }
  // ys is indexed by figure number and set only for the figures that get a row.
  std::array<Ticks, kFigures> ys;
  for (const std::size_t f : figures) ys[f] = NiceTicks(y[f].min, y[f].max, kAxisSteps, TickRange::kCover);

  // ---- Pass 2: the points, into cells ----
  std::vector<Panel> panels(varied.size() * figures.size());
  // clear() resets the end-of-file state left by pass 1; without it seekg would fail and pass 2
  // would read nothing. The getline after it skips the header.
  in.clear();
  in.seekg(0);
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = companion::SplitCsvLine(line).fields;
    if (cells.size() != header.size()) continue;
    const std::string& ending = cells[columns->ending];
    const bool normal = ending == NameOf(Outcome::kNormal);
    const bool stopped = ending == NameOf(Outcome::kDepth) || ending == NameOf(Outcome::kCourant) ||
                         ending == NameOf(Outcome::kTimeStepTooSmall);
    const std::optional<double> station = Number(cells[columns->station]);
    const bool suspect = suspect_of(cells) != nullptr;
    for (std::size_t c = 0; c < varied.size(); ++c) {
      const std::optional<double> v = Number(cells[columns->parameter[varied[c]]]);
      if (!v) continue;
      if (*v < xs[c].Low() || *v > xs[c].High()) continue;  // a refused row's value beyond the study
      const int cx = CellOf(*v, xs[c], kCellsX);
      for (std::size_t r = 0; r < figures.size(); ++r) {
        const std::size_t f = figures[r];
        Panel& panel = panels[r * varied.size() + c];
        // Any ending other than normal or a run check marks the strip at this x cell in every
        // figure's panel: a grey bit for a refused row and a red one otherwise.
        if (!normal && !stopped) {
          panel.strip[cx] |= ending == NameOf(Outcome::kRefused) ? kRefused : kNoResult;
          continue;
        }
        const std::optional<double> w = Number(cells[columns->figure[f]]);
        // The suspect test comes after the ending test, so a suspect row without a normal or
        // stopped ending shows as a cross, not a square.
        if (suspect) {
          // At its value, or at the edge of the panel when beyond the
          // trusted runs' range; under the axis when it has none.
          if (w) {
            panel.cells[CellOf(*w, ys[f], kCellsY) * kCellsX + cx] |= kSuspectPoint;
          } else {
            panel.strip[cx] |= kSuspectStrip;
          }
          continue;
        }
        // A non-suspect point needs a finite value and a station from 1 to 3; the cast then
        // truncates, so a station of 2.7 counts as station 2.
        if (!w || !station || *station < 1 || *station > 3) continue;
        const int s = static_cast<int>(*station) - 1;
        const int cy = CellOf(*w, ys[f], kCellsY);
        // For example, a row from station 2 stopped by a run check sets kOpen1 << 1, which is
        // kOpen2 (16).
        panel.cells[cy * kCellsX + cx] |= static_cast<std::uint8_t>((normal ? kFull1 : kOpen1) << s);
      }
    }
  }

  // ---- The SVG ----
  const int columns_count = std::max<int>(1, static_cast<int>(varied.size()));
  const int width = kLeft + columns_count * (kPanelWidth + kColumnGap) + 20;
  const int height = kTop + static_cast<int>(figures.size()) * (kPanelHeight + kRowGap) + 30;
  // Written out panel by panel: a panel holds at most a mark per cell.
  SvgWriter figure(width, height, {{"font-family", kFont}, {"font-size", "11"}});
  figure.Rect(0, 0, width, height, {{"fill", "white"}});
  figure.Text(10, 20, "floodwave study: each summary figure against each varied parameter",
              {{"font-size", "15"}, {"font-weight", "bold"}});
  // Legend.
  int lx = 10;
  for (int s = 0; s < 3; ++s) {
    figure.Circle(lx + 5, 38, 3, {{"fill", kStationColours[s]}});
    figure.Text(lx + 12, 42, "station " + std::to_string(s + 1));
    lx += 80;
  }
  figure.Circle(lx + 5, 38, 3, {{"fill", "none"}, {"stroke", "black"}});
  figure.Text(lx + 12, 42, "stopped by a run check (open)");
  lx += 200;
  figure.Text(lx, 42, kCross, {{"fill", kNoResultColour}, {"font-weight", "bold"}});
  figure.Text(lx + 12, 42, "failed, interrupted or not run");
  lx += 190;
  figure.Text(lx, 42, kCross, {{"fill", kRefusedColour}, {"font-weight", "bold"}});
  figure.Text(lx + 12, 42, "refused row");
  // The suspect legend appears only when some suspect reason was seen; a reason over 70 characters
  // is cut to 67 plus "...", which keeps it at 70.
  if (!reasons.empty()) {
    figure.Rect(7, 54, 6, 6, {{"fill", "none"}, {"stroke", kSuspectColour}});
    std::string text = "suspect, drawn apart and left out of the axes' ranges: ";
    for (std::size_t k = 0; k < reasons.size(); ++k) {
      std::string reason = reasons[k];
      if (reason.size() > kLongestReason) reason = reason.substr(0, kLongestReason - 3) + "...";
      text += (k == 0 ? "" : " | ") + reason;
    }
    if (more_reasons > 0)
      text += " | and " + std::to_string(more_reasons) + " more (study.csv, column suspect)";
    figure.Text(22, 61, text, {{"fill", kSuspectColour}});
  }
  if (varied.empty()) {
    figure.Text(10, 70, "No parameter takes more than one value: nothing to draw against.");
  }
  for (std::size_t c = 0; c < varied.size(); ++c) {
    const int x0 = kLeft + static_cast<int>(c) * (kPanelWidth + kColumnGap);
    figure.Text(x0 + kPanelWidth / 2, kTop - 14, parameters[varied[c]],
                {{"text-anchor", "middle"}, {"font-size", "13"}, {"font-weight", "bold"}});
  }
  if (!without.empty()) figure.Text(10, height - 12, "No run gives: " + without + ".");
  for (std::size_t r = 0; r < figures.size(); ++r) {
    const std::size_t f = figures[r];
    const int y0 = kTop + static_cast<int>(r) * (kPanelHeight + kRowGap);
    const FigureName name = NameOfFigure(companion::kStudyColumnNames[companion::kFirstFigure + f]);
    figure.Text(10, y0 + kPanelHeight / 2, name.what, {{"font-size", "12"}});
    figure.Text(10, y0 + kPanelHeight / 2 + 15, "(" + name.unit + ")", {{"font-size", "12"}});
    for (std::size_t c = 0; c < varied.size(); ++c) {
      const int x0 = kLeft + static_cast<int>(c) * (kPanelWidth + kColumnGap);
      const Ticks& tx = xs[c];
      const Ticks& ty = ys[f];
      // px maps the x ticks' span onto the panel's width, and py maps the y span from the panel's
      // bottom edge up to its top, so larger values sit higher.
      const LinearScale px{tx.Low(), tx.High(), static_cast<double>(x0),
                           static_cast<double>(x0 + kPanelWidth)};
      const LinearScale py{ty.Low(), ty.High(), static_cast<double>(y0 + kPanelHeight),
                           static_cast<double>(y0)};
      figure.Open("g");
      figure.Rect(x0, y0, kPanelWidth, kPanelHeight, {{"fill", "none"}, {"stroke", "#444444"}});
      for (int i = 0; i < tx.count; ++i) {
        const double xt = px(tx.Value(i));
        figure.Line(xt, y0, xt, y0 + kPanelHeight, {{"stroke", "#e0e0e0"}});
        // The x labels sit below the strip of crosses, kStrip plus 12 pixels under the panel.
        figure.Text(xt, y0 + kPanelHeight + kStrip + 12, TickLabel(tx, i, TickForm::kCompact),
                    {{"text-anchor", "middle"}});
      }
      for (int i = 0; i < ty.count; ++i) {
        const double yt = py(ty.Value(i));
        figure.Line(x0, yt, x0 + kPanelWidth, yt, {{"stroke", "#e0e0e0"}});
        figure.Text(x0 - 4, yt + 4, TickLabel(ty, i, TickForm::kCompact), {{"text-anchor", "end"}});
      }
      const Panel& panel = panels[r * varied.size() + c];
      for (int cy = 0; cy < kCellsY; ++cy) {
        for (int cx = 0; cx < kCellsX; ++cx) {
          const std::uint8_t marks = panel.cells[cy * kCellsX + cx];
          if (marks == 0) continue;
          // This is the cell's centre in pixels: cx 0 lies 1.5 px right of x0, and cy 0 lies 1.5
          // px above the panel's bottom edge, because cell rows count upward.
          const double cxp = x0 + (cx + 0.5) * kCell;
          const double cyp = y0 + kPanelHeight - (cy + 0.5) * kCell;
          // The suspect square is drawn before the circles, so circles in the same cell are
          // painted over it.
          if (marks & kSuspectPoint) {
            figure.Rect(cxp - 2.5, cyp - 2.5, 5, 5, {{"fill", "none"}, {"stroke", kSuspectColour}});
          }
          // Full circles (radius 2.2) are smaller than open ones (radius 2.6), so a full and an
          // open point of one station in the same cell both stay visible.
          for (int s = 0; s < 3; ++s) {
            if (marks & (kFull1 << s)) figure.Circle(cxp, cyp, 2.2, {{"fill", kStationColours[s]}});
            if (marks & (kOpen1 << s)) {
              figure.Circle(cxp, cyp, 2.6, {{"fill", "none"}, {"stroke", kStationColours[s]}});
            }
          }
        }
      }
      // The red and grey crosses of one x cell share a position; the grey one, drawn later, lies
      // on top.
      for (int cx = 0; cx < kCellsX; ++cx) {
        const std::uint8_t marks = panel.strip[cx];
        const double cxp = x0 + (cx + 0.5) * kCell;
        if (marks & kNoResult) {
          figure.Text(cxp, y0 + kPanelHeight + 11, kCross,
                      {{"text-anchor", "middle"}, {"fill", kNoResultColour}});
        }
        if (marks & kRefused) {
          figure.Text(cxp, y0 + kPanelHeight + 11, kCross,
                      {{"text-anchor", "middle"}, {"fill", kRefusedColour}});
        }
        if (marks & kSuspectStrip) {
          figure.Rect(cxp - 2.5, y0 + kPanelHeight + 4, 5, 5, {{"fill", "none"}, {"stroke", kSuspectColour}});
        }
      }
      figure.Close("g");
      out.Write(figure.TakeText());
    }
  }
  out.Write(figure.Finish());
  return true;
}

}  // namespace floodwave::study
