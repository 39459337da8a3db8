// floodwave-plot: hydrograph plots, CSV and a summary from results files.
//
//   floodwave-plot [-o OUT.svg|.png|.pdf] [--csv OUT.csv|-] [--summary]
//                  [--summary-csv OUT.csv|-] [--force] RESULTS [RESULTS...]
//
// Without an output option it writes the plot beside the first results
// file (its name with ".svg" added) and prints the summary. A plot named
// .png or .pdf is the same SVG figure rendered, where the build can.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "companion/command_status.h"

namespace floodwave::plot {

// Runs the command with `args` (without the program name); standard output
// and standard error are `out` and `err`. Returns the exit status.
int RunPlotCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace floodwave::plot
