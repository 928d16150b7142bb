// The terminal's modes: the program's raw ones while it runs, the user's as
// they were whenever it stops or ends, and the bytes that put the screen back.
#pragma once
#include <string>

namespace term::tty_modes {

// Reads the user's modes from `in_fd` and works out the program's. False (with
// errno) when the terminal has no modes to read.
bool prepare(int in_fd, int out_fd);
// Puts the program's modes on. False (with errno) when the terminal refuses.
bool enter_raw();
// The user's modes back, dropping input not yet read.
void leave_raw();
// The terminal is in the program's modes now.
bool raw();

// The program's process group has the terminal.
bool in_foreground();
// After a continue: in the foreground, the program's modes again if the
// terminal has others now (a stop the program never saw leaves only that
// trace); false, drawing nothing, while the program runs in the background.
bool take_again();

// Turns on the progressive keyboard protocol's "disambiguate" mode, which
// tells a lone Esc from the start of a sequence, and keeps it on while the
// terminal is the program's: the terminal's own mode comes back whenever the
// terminal is given back (an exit, a stop, a signal), and goes again on return.
void use_keyboard_protocol();

// What to write before the modes when the terminal is given back in a hurry;
// kept if it fits the room a signal handler has.
void set_restore_bytes(const std::string &bytes);
// The terminal as the program found it, cursor and colours as at exit.
// Async-signal-safe.
void give_back();

} // namespace term::tty_modes
