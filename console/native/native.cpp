// The display a program gets: the terminal it runs in, else a window.
#include "backend.h"
#include "program_name.h"
#include "term_backend.h"
#include "window.h"

#include <cstdio>
#include <cstdlib>

namespace con {

namespace {

// Only a named display is tried: probing the window library's drivers with
// none is slow and fills standard error with their complaints.
bool display_available() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char *v = getenv(name);
        if (v && *v) return true;
    }
    return false;
}

Backend &choose() {
    if (term::terminal_available()) return term::terminal_backend();
    if (display_available())
        if (Backend *w = window_backend_or_null()) return *w;
    fprintf(stderr, "%s: needs a terminal or a graphical display\n", program_name());
    exit(1);
}
} // namespace

Backend &backend() {
    static Backend &chosen = choose();
    return chosen;
}

} // namespace con
