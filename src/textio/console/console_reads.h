// Reading the user's answers from the console: free-format lists of
// numbers, and whole lines into text fields. The end of the input and a
// failed read end the program with their reports.
#pragma once

#include <span>

#include "text/answers/free_item.h"

namespace floodwave::textio {

// Reads the items from the next input line(s). Returns 0, or a read status
// handed back to the caller's error branch (kMalformedValue,
// kUnconvertibleValue of text/messages/message_catalogue.h), never printed.
// The end of the input ends the program (report 24), a failed read too
// (report 39). An empty list consumes exactly one line, and then only those
// two can go wrong. The rules of the answer syntax are in
// text/answers/free_format_parser.h and free_value.h.
int ReadFree(std::span<const text::FreeItem> items);

// Reads the next input line into the whole of `field`: its first
// field.size() characters, or the line padded with blanks. Nothing in the
// line is interpreted. The end of the input ends the program (report 24).
void ReadLayout(std::span<char> field);

}  // namespace floodwave::textio
