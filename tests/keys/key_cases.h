// Key presses and the PC bytes every front end must give for them: the
// terminal's decoder, the window's and the page's key mappings each turn the
// same presses, in their own events, into these bytes.
#pragma once
#include "pc_keys.h"

#include <string>
#include <vector>

namespace keycases {

struct KeyCase {
    std::string name;
    bool named;      // a named key, else the key that types `ch`
    pckeys::Key key; // when named
    char32_t ch;     // when not
    pckeys::Mods mods;
    std::vector<unsigned char> bytes;
};

const std::vector<KeyCase> &cases();

// "Ctrl+Alt+" and the like, for names.
std::string mods_name(pckeys::Mods m);

// "1B 5B 41 ": bytes as a failure message shows them best.
std::string hex(const std::vector<unsigned char> &v);

} // namespace keycases
