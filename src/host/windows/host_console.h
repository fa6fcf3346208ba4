#pragma once

#include <string_view>

namespace nodara {

// Gives a process of the graphical subsystem somewhere to write: the console of the program
// that started it (a command prompt) or, under a debugger without one, a console of its own.
// Returns whether the process now writes to a console it did not have at start.
bool attachHostConsole();

// Opens a new console and points standard output and error at it.
void OpenDebugConsole();

// Writes "Nodara: <text>" as one line to standard error; `text` is UTF-8. On a console the
// line goes out as wide text, so that paths outside the console's code page read right.
void printHostMessage(std::string_view text);

} // namespace nodara
