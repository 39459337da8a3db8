// expect: an F field takes exactly a float
#include <array>
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(std::array<char, 8>& field, double value) { WriteIntoText(field, F<8, 3>{}, value); }
