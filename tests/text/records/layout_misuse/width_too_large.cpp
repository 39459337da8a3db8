// expect: F<w, d> needs 1 <= w <= 40
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(float value) { (void)FormatLayout(Layout<F<41, 3>>{}, value); }
