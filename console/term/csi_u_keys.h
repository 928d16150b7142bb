// Keys a terminal reports as "CSI code ; modifiers u": the progressive
// keyboard protocol's way (and fixterms' before it) for keys whose legacy
// bytes are ambiguous, such as Esc, Alt and Control with a key, and the
// keypad. Decoded to a named key or a character with the modifiers held, and
// then to the PC's bytes.
#pragma once
#include "pc_keys.h"

#include <string>
#include <vector>

namespace term::csi_u {

struct Press {
    enum class Kind { kNothing, kNamed, kCharacter };
    Kind kind = Kind::kNothing;
    pckeys::Key key = pckeys::kF1; // when named: a key without a character code
    char32_t ch = 0;               // when a character: its code, Esc, Enter, Tab and Backspace too
    pckeys::Mods mods;
};

// The press in the parameters of "CSI params u"; nothing for a release, a
// modifier key alone, or a key the PC keyboard lacks.
Press decode(const std::string &params);

// The PC's bytes for the press, appended to `out`.
void append_pc_bytes(const Press &p, std::vector<unsigned char> &out);

} // namespace term::csi_u
