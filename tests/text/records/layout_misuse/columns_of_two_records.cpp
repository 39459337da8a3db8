// expect: a layout of more than one record
#include "text/records/layout.h"
using namespace floodwave::text;
constexpr auto kColumns = LayoutFieldColumns(Layout<I<3>, Slash, I<3>>{});
