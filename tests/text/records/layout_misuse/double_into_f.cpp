// expect: an F field takes exactly a float
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(double value) { (void)FormatLayout(Layout<F<8, 3>>{}, value); }
