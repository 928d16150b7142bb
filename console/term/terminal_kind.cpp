#include "terminal_kind.h"

#include <cstring>

#include <curses.h>
#include <term.h>

namespace terminal_kind {

namespace {

bool has_string(const char *name) {
    char *s = tigetstr(const_cast<char *>(name));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): curses' own mark of a capability not a string
    return s != nullptr && s != reinterpret_cast<char *>(-1);
}

bool has_flag(const char *name) {
    return tigetflag(const_cast<char *>(name)) > 0;
}

// Runs `read` with the entry for `term` loaded, leaving the current terminal
// as it was. False when the database has no such entry.
template <typename Read> bool with_entry(const char *term, Read read) {
    int error = 0;
    TERMINAL *was = cur_term;
    if (setupterm(const_cast<char *>(term), 0, &error) != OK) return false;
    read();
    del_curterm(cur_term);
    set_curterm(was);
    return true;
}

} // namespace

std::string unfit_reason(const char *term, const Facts &entry) {
    if (!term || !*term) return "TERM is not set, so the terminal's kind is unknown";
    // A kind the system does not know is given the benefit of the doubt: most
    // speak what xterm speaks.
    if (!strcmp(term, "dumb") || (entry.known && !entry.cursor_addressing))
        return std::string("this terminal (TERM=") + term + ") cannot place the cursor";
    return "";
}

Facts facts(const char *term) {
    Facts f;
    if (!term || !*term) return f;
    f.known = with_entry(term, [&] {
        f.cursor_addressing = has_string("cup");
        f.colours = tigetnum(const_cast<char *>("colors"));
        f.direct_colour = has_flag("RGB") || has_flag("Tc");
        f.cursor_shape = has_string("Ss");
        f.scroll_by_count = has_string("indn") && has_string("rin");
        f.synchronized_output = has_string("Sync");
    });
    return f;
}

} // namespace terminal_kind
