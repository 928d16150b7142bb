// What the program learns from the terminal before its first picture, in one
// round trip: where the shell left the cursor, whether block and line glyphs
// take one cell, and whether the terminal has the progressive keyboard
// protocol.
#pragma once
#include "tty_input.h"

namespace term {

struct StartPlace {
    bool gone = false;     // the terminal closed while it was asked
    bool answered = false; // it told where its cursor is
    // It answered the device attributes, which end the answers: nothing more
    // was waited for, answered or not.
    bool attributes = false;
    int row = 0, col = 0;
    bool keyboard_protocol = false; // it reported the protocol's flags
};

// Asks on `out_fd` and reads the answers from `in`. A terminal that shows the
// glyphs two cells wide gets a warning on standard error.
StartPlace probe_start(TtyInput &in, int out_fd);

} // namespace term
