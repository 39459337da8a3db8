// expect: not a layout item
#include "text/records/layout.h"
using namespace floodwave::textio;
void Use(float value) { (void)FormatLayout(Layout<float>{}, value); }
