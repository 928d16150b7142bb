// What the terminal can show and do, judged once at start: from the terminal
// database first, then from what the environment says.
#pragma once
#include "terminal_kind.h"

namespace term {

enum class ColourDepth { kTrueColour, kPalette256, kAnsi16 };

struct Capabilities {
    ColourDepth depth = ColourDepth::kTrueColour;
    bool synchronized_output = true; // wrap big frames in DEC mode 2026
    bool cursor_shape = true;        // DECSCUSR
    bool scroll_up_down = true;      // CSI S / CSI T; else LF / RI at the margins
};

// The judgement alone, for any facts and environment.
Capabilities judge_capabilities(const terminal_kind::Facts &db, const char *term,
                                const char *colorterm);

// The judgement for the kind TERM names, from the terminal database.
Capabilities capabilities_from_env(const char *term, const char *colorterm);

} // namespace term
