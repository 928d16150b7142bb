// Browser key presses as the PC keyboard's key bytes.
#pragma once

#include "pc_keys.h"

#include <string>
#include <vector>

namespace con {

using DomModifiers = pckeys::Mods;

// The bytes for a key press, given the key event's `key` value ("F1",
// "ArrowUp", "Enter", "é", ...): extended keys as 0 and their scan code,
// typed characters in code page 437. Empty when the PC has no bytes for it.
std::vector<unsigned char> pc_bytes_of_dom_key(const std::string &key, DomModifiers mods);

// Whether the page keeps a key press from the browser for the program: the
// keys the programs read (F1-F10, Backspace, Tab, Esc, Enter, the cursor
// keys, Page Up/Down, Home, End), typed characters, and Alt with a
// character. Everything else (F11, F12, Ctrl with anything, Alt with a
// cursor key or an F-key, Shift with an F-key) is the browser's.
bool page_keeps_dom_key(const std::string &key, DomModifiers mods);

} // namespace con
