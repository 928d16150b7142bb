// The display a program gets: the terminal it runs in, else a window.
#include "backend.h"
#include "close_request.h"
#include "last_words.h"
#include "program_module.h"
#include "program_name.h"
#include "standard_descriptors.h"
#include "term_backend.h"
#include "window_module.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Before any other code of the program: a closed standard descriptor would
// be handed to the first file the program or a library opens.
__attribute__((constructor(101))) void guard_process() {
    standard_descriptors::open_closed_ones();
    last_words::install();
}

} // namespace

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

// The window and its library are loaded only now: a run in a terminal never
// pays for them.
Backend *window_or_null() {
    program_module::Loaded loaded = program_module::load(kWindowModuleFile);
    if (!loaded.module) {
        fprintf(stderr, "%s: no window: %s\n", program_name(), loaded.why.c_str());
        return nullptr;
    }
    auto open = program_module::entry<OpenWindow>(loaded.module, kOpenWindowEntry);
    if (!open) {
        fprintf(stderr, "%s: no window: %s has no entry %s\n", program_name(), kWindowModuleFile,
                kOpenWindowEntry);
        return nullptr;
    }
    static const WindowHost host{program_name(), program_title(), program_window_class(),
                                 user_closed_display};
    return open(&host);
}

Backend &choose() {
    std::string unfit;
    if (term::terminal_available()) {
        unfit = term::terminal_unfit_reason();
        if (unfit.empty()) return term::terminal_backend();
    }
    if (display_available())
        if (Backend *w = window_or_null()) return *w;
    if (!unfit.empty())
        fprintf(stderr, "%s: %s\n", program_name(), unfit.c_str());
    else
        fprintf(stderr, "%s: needs a terminal or a graphical display\n", program_name());
    exit(1);
}
} // namespace

Backend &backend() {
    static Backend &chosen = choose();
    return chosen;
}

} // namespace con
