// expect: the number of values differs from the number of fields
#include "textio/channels/record_output.h"
using namespace floodwave::text;
using floodwave::textio::WriteLayout;
void Use(float value) { WriteLayout(5, Layout<Lit<" Q = ">, F<8, 3>>{}, value, value); }
