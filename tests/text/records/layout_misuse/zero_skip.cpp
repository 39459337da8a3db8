// expect: a skip X<n> needs 1 <= n <= 1000
#include "text/records/layout.h"
using namespace floodwave::text;
void Use() { (void)FormatLayout(Layout<Lit<"A">, X<0>, Lit<"B">>{}); }
