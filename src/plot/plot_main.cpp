// The entry of floodwave-plot: the arguments to the command, its status to
// the system.
#include <iostream>
#include <string>
#include <vector>

#include "plot/plot_command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return floodwave::plot::RunPlotCommand(args, std::cout, std::cerr);
}
