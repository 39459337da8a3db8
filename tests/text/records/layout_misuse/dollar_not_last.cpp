// expect: Dollar may only be the last item of a layout
#include "textio/channels/record_output.h"
using namespace floodwave::text;
using floodwave::textio::WriteLayout;
void Use() { WriteLayout(5, Layout<Lit<" A">, Dollar, Slash>{}); }
