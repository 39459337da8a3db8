// The figure: three panels over one time axis (discharge, depth,
// velocity), one line per station and results file, the inflow hydrograph
// of the header as a dashed reference, how each run ended, a title and a
// legend. Drawn as SVG.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/companion_names.h"
#include "plot/decimator.h"

namespace floodwave::plot {

// Series of a run's decimator: Q, H, U of station 1, then 2, then 3.
inline constexpr int kSeriesPerRun = 9;

struct PlottedRun {
  std::string name;  // as the user named the file
  const ResultsHeader* header = nullptr;
  const Decimator* data = nullptr;
  Ending ending = Ending::kCut;
  std::optional<double> last_time;  // of the last row
  std::string last_time_text;
};

// The SVG document. Anything the figure leaves out for want of a value
// (the inflow without Qo, distances without DX) is added to `notes`.
std::string DrawFigure(std::span<const PlottedRun> runs, std::vector<std::string>& notes);

}  // namespace floodwave::plot
