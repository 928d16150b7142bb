// What the program learns from the terminal before its first picture: where
// the shell left the cursor, and whether block and line glyphs take one cell.
#pragma once
#include "tty_input.h"

namespace term {

struct StartPlace {
    bool gone = false;     // the terminal closed while it was asked
    bool answered = false; // it told where its cursor is
    int row = 0, col = 0;
};

// Asks on `out_fd` and reads the answers from `in`. A terminal that shows the
// glyphs two cells wide gets a warning on standard error.
StartPlace probe_start(TtyInput &in, int out_fd);

} // namespace term
