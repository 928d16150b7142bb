// SDL keyboard events as the PC keyboard's key bytes.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace con {

// Bytes for a key press that has no typed character of its own (Enter, the
// cursor and function keys, Ctrl and Alt combinations); empty when the key
// gives its character through a text-input event instead.
std::vector<unsigned char> pc_bytes_of_key(SDL_Keycode key, Uint16 mod);

// Whether SDL follows a press of `key` with the text it types.
bool key_types_text(SDL_Keycode key);

// Code page 437 bytes of typed UTF-8 text; characters outside it, and glyphs
// whose byte is a control code, are dropped.
std::vector<unsigned char> pc_bytes_of_text(const std::string &utf8);

} // namespace con
