// Lines for standard error that must not land on the picture: while a display
// holds the terminal they wait, and are written once it gives it back.
#pragma once

#include <string>

namespace stderr_notice {

// Writes `line` (a newline is added) now, or when the terminal is given back.
// Any thread.
void say(const std::string &line);

// The terminal is the display's from now on, until release().
void hold();
// Writes what waited, in the order it was said.
void release();

} // namespace stderr_notice
