/*
 * Hands the arguments to RunStudyCommand; if standard output fails when flushed, the status
 * becomes 1.
 */
#include <iostream>
#include <string>
#include <vector>

#include "study/study_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = floodwave::study::RunStudyCommand(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : 1;
}
