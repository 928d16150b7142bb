// Who the running program is: the name its messages start with, and the
// title and class of its window.
#pragma once

namespace con {

// Called first in main. `argv0` as main got it; `title` the name users know
// the program by; `window_class` the name of its desktop entry, so that
// desktops tie the window to its launcher.
void name_program(const char *argv0, const char *title, const char *window_class);

// argv[0] without its folders.
const char *program_name();
const char *program_title();
const char *program_window_class();

} // namespace con
