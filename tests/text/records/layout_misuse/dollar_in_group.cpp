// expect: Dollar may only be the last item of a layout
#include "text/records/layout.h"
using namespace floodwave::text;
void Use() { (void)FormatLayout(Layout<Group<2, Lit<" A">, Dollar>>{}); }
