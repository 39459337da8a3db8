// expect: an A field takes a text
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(float value) { (void)FormatLayout(Layout<A>{}, value); }
