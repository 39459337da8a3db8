// expect: an I field takes exactly a std::int32_t
#include <cstdint>
#include "text/records/layout.h"
using namespace floodwave::text;
void Use(std::int64_t value) { (void)FormatLayout(Layout<I<5>>{}, value); }
