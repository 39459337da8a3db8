// expect: a literal text holds printable ASCII only
#include "text/records/layout.h"
using namespace floodwave::text;
void Use() { (void)FormatLayout(Layout<Lit<" TWO\r\nLINES">>{}); }
