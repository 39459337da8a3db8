// expect: a text field has no fixed columns
#include "text/records/layout.h"
using namespace floodwave::text;
constexpr auto kColumns = LayoutFieldColumns(Layout<X<2>, A>{});
