// The program: --help and --version answered on their own; with any other
// arguments, or none, the dialogue and the run.
#include <optional>

#include "driver/information_options.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = floodwave::AnswerInformationOption(argc, argv)) {
    return *status;
  }
  floodwave::RunProgram();
}
