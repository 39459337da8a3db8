// expect: a group needs a count of at least 1
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(float value) { (void)FormatLayout(Layout<Group<0, F<8, 3>>, F<8, 3>>{}, value); }
