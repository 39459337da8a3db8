// expect: F<w, d> needs d < w
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(float value) { (void)FormatLayout(Layout<F<5, 5>>{}, value); }
