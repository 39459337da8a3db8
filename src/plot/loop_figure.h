// The loop rating: one panel per station, the discharge against the depth
// (or the stage) over the run beside the steady Manning rating curve of the
// section, so that the hysteresis of the unsteady flow shows. Drawn as SVG.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "plot/plot_figure.h"

namespace floodwave::plot {

// Anything the figure leaves out for want of a value (the rating without
// B, m, Jf and n, the stage without the bed level) is added to `notes`.
std::string DrawLoopFigure(std::span<const PlottedRun> runs, const FigureOptions& window,
                           std::vector<std::string>& notes);

}  // namespace floodwave::plot
