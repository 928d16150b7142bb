// The PC display and keyboard on the terminal the program runs in.
#pragma once
#include "backend.h"

#include <string>

namespace term {

// True when standard input is a terminal.
bool terminal_available();
// Empty when that terminal can show the program; else why not, in one line.
std::string terminal_unfit_reason();
con::Backend &terminal_backend();

} // namespace term
