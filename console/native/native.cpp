// The display a program gets: the terminal it runs in, else a window.
#include "backend.h"
#include "term_backend.h"
#include "window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace con {

namespace {
Backend &choose() {
    if (term::terminal_available()) return term::terminal_backend();
    if (Backend *w = window_backend_or_null()) return *w;
    fprintf(stderr, "%s: needs a terminal or a graphical display\n", program_invocation_short_name);
    exit(1);
}
} // namespace

Backend &backend() {
    static Backend &chosen = choose();
    return chosen;
}

} // namespace con
