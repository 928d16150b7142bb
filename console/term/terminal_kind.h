// What the terminal database says about the terminal TERM names.
#pragma once
#include <string>

// Not in namespace term: the terminal database's header has a `struct term`.
namespace terminal_kind {

// What the terminal database says about a kind of terminal.
struct Facts {
    bool known = false;               // false: no entry, nothing below is known
    bool cursor_addressing = false;   // `cup`
    int colours = -1;                 // `colors`; -1 when the entry gives none
    bool direct_colour = false;       // `RGB` or `Tc`
    bool cursor_shape = false;        // `Ss`
    bool scroll_by_count = false;     // `indn` and `rin`
    bool synchronized_output = false; // `Sync`
};

// Empty when it can show a full-screen picture at all; otherwise why not, as
// one line for the user. `entry` is what facts(term) gave.
std::string unfit_reason(const char *term, const Facts &entry);

// The entry's answers; `known` false when there is none.
Facts facts(const char *term);

} // namespace terminal_kind
