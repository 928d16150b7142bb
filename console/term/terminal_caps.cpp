#include "terminal_caps.h"

#include <cstring>
#include <string>

namespace term {
namespace {

bool contains(const char *hay, const char *needle) {
    return hay && strstr(hay, needle);
}

// Terminals known to take 24-bit colour whose names say so; their database
// entries (where there are any) often do not.
bool truecolour_name(const char *term) {
    for (const char *name : {"direct", "kitty", "alacritty", "foot", "wezterm", "contour", "iterm"})
        if (contains(term, name)) return true;
    return false;
}

// The Linux console reads CSI q as its LED control and lacks CSI S/T.
bool linux_console(const char *term) {
    std::string t = term ? term : "";
    return t == "linux" || t.rfind("linux-", 0) == 0;
}

} // namespace

Capabilities judge_capabilities(const terminal_kind::Facts &db, const char *term,
                                const char *colorterm) {
    Capabilities c;
    // The database cannot say 24-bit colour for most entries (xterm-256color
    // and its like): COLORTERM is how such terminals announce it.
    bool colorterm_says =
        colorterm && (!strcmp(colorterm, "truecolor") || !strcmp(colorterm, "24bit"));
    if (db.direct_colour || colorterm_says || truecolour_name(term))
        c.depth = ColourDepth::kTrueColour;
    else if (db.colours >= 256 || contains(term, "256col"))
        c.depth = ColourDepth::kPalette256;
    else
        c.depth = ColourDepth::kAnsi16;
    if (db.known) {
        c.cursor_shape = db.cursor_shape;
        c.scroll_up_down = db.scroll_by_count;
    }
    if (linux_console(term)) {
        c.cursor_shape = false;
        c.scroll_up_down = false;
        c.synchronized_output = false;
    }
    if (db.synchronized_output) c.synchronized_output = true;
    return c;
}

Capabilities capabilities_from_env(const char *term, const char *colorterm) {
    return judge_capabilities(terminal_kind::facts(term), term, colorterm);
}

} // namespace term
