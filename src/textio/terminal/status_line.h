// A status line on standard error for someone watching a terminal: shown,
// rewritten in place and erased, never mixed with the console's text. It
// goes to the terminal only: standard output and the files never see it.
//
// Erasing is a carriage return and "clear to the end of the line" (ESC [ K):
// the cursor is back at the start of an empty line, where the console's
// next text or a report begins. The console output channel erases the line
// before each of its writes; a report retires it for good.
#pragma once

#include <string_view>

namespace floodwave::textio {

// Whether standard error is a terminal, the one place a status line goes.
bool StatusLineWanted();

// Shows `text` as the status line, in place of the one shown before. It is
// cut to the terminal's width, so that it never wraps onto a second line.
// Does nothing once the line has been retired. Failures to write are
// ignored: the line is only a courtesy.
void ShowStatusLine(std::string_view text);

// Erases the status line if one is shown; otherwise writes nothing.
void EraseStatusLine();

// Erases the status line and shows none from then on: the process is
// ending, and its last report must stand alone.
void RetireStatusLine();

}  // namespace floodwave::textio
