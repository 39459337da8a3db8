// expect: an I field takes exactly a std::int32_t
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(float value) { (void)FormatLayout(Layout<I<5>>{}, value); }
