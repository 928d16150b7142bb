// Browser key presses as the PC keyboard's key bytes.
#pragma once

#include <string>
#include <vector>

namespace con {

struct DomModifiers {
    bool shift = false, ctrl = false, alt = false;
};

// The bytes for a key press, given the key event's `key` value ("F1",
// "ArrowUp", "Enter", "é", ...): extended keys as 0 and their scan code,
// typed characters in code page 437. Empty when the PC has no bytes for it.
std::vector<unsigned char> pc_bytes_of_dom_key(const std::string &key, DomModifiers mods);

} // namespace con
