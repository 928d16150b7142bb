#include "terminal_kind.h"

#include <cstring>

#include <curses.h>
#include <term.h>

namespace terminal_kind {

namespace {

// A terminal the system knows and that has no cursor addressing. One it does
// not know is given the benefit of the doubt: most speak what xterm speaks.
bool known_without_cursor_addressing(const char *term) {
    if (!strcmp(term, "dumb")) return true;
    int error = 0;
    TERMINAL *was = cur_term;
    if (setupterm(const_cast<char *>(term), 0, &error) != OK) return false;
    char *cup = tigetstr(const_cast<char *>("cup"));
    bool addressing = cup != nullptr && cup != reinterpret_cast<char *>(-1);
    del_curterm(cur_term);
    set_curterm(was);
    return !addressing;
}

} // namespace

std::string unfit_reason(const char *term) {
    if (!term || !*term) return "TERM is not set, so the terminal's kind is unknown";
    if (known_without_cursor_addressing(term))
        return std::string("this terminal (TERM=") + term + ") cannot place the cursor";
    return "";
}

} // namespace terminal_kind
