// The PC display and keyboard on the terminal the program runs in.
#pragma once
#include "backend.h"

namespace term {

// True when standard input is a terminal this backend can drive.
bool terminal_available();
con::Backend &terminal_backend();

} // namespace term
