// A text answer: one whole line into a field of fixed length, its first
// characters or the line padded with blanks. Nothing in the line is
// interpreted (blanks, commas, slashes and quotes are copied as they are).
#pragma once

#include <span>

#include "text/answers/free_format_parser.h"

namespace floodwave::text {

// Takes the next line into the whole of `field`; false, leaving the field
// as it was, when the input has ended.
bool ReadTextField(LineSource& lines, std::span<char> field);

}  // namespace floodwave::text
