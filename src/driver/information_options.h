// The two arguments the program answers without a dialogue: exactly one
// argument, "--help" (a short usage) or "--version". With no argument, or
// any other arguments, the program runs its dialogue as always and never
// looks at them.
#pragma once

#include <optional>

namespace floodwave {

// Prints the usage or the version on standard output and returns the exit
// status (0, or 1 when standard output refuses the text); returns nothing
// when the arguments are not one of the two, without reading or writing
// anything.
std::optional<int> AnswerInformationOption(int argc, const char* const* argv);

}  // namespace floodwave
