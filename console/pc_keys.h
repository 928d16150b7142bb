// The PC keyboard's rules: what a key held with Shift, Control or Alt gives a
// program, as the BIOS reports it. Extended keys reach a program as 0 and
// then the scan code; the other keys as their character code. Every front
// end (terminal, window, page) names the key and its modifiers and asks here.
#pragma once

#include <optional>

namespace pckeys {

enum Key {
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kInsert,
    kDelete,
    // The keys above are extended; these have character codes of their own.
    kEnter,
    kEscape,
    kBackspace,
    kTab,
    kKeyCount
};
inline constexpr int kExtendedCount = kEnter;

// The modifiers held with a key, any together.
struct Mods {
    bool shift = false, ctrl = false, alt = false;
};

// The one modifier a key is read with: Alt wins over Control, Control over
// Shift, as in the BIOS.
enum Modifier { kPlain, kShift, kCtrl, kAlt };
constexpr Modifier strongest(Mods m) {
    return m.alt ? kAlt : m.ctrl ? kCtrl : m.shift ? kShift : kPlain;
}

namespace detail {
struct Codes {
    unsigned char plain, shift, ctrl, alt;
};
inline constexpr Codes kCodes[kExtendedCount] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3},
};
} // namespace detail

// The scan code of the extended `key` held with `mod`; where the PC has no
// code of its own for that combination (Shift with the cursor keys), the
// plain key's.
constexpr unsigned char scan(Key key, Modifier mod = kPlain) {
    const detail::Codes &c = detail::kCodes[key];
    switch (mod) {
    case kShift:
        return c.shift;
    case kCtrl:
        return c.ctrl;
    case kAlt:
        return c.alt;
    default:
        return c.plain;
    }
}

// Codes of their own: Shift with Tab, and Control with 2 (or @), which types
// NUL.
constexpr unsigned char kShiftTab = 0x0F;
constexpr unsigned char kCtrl2 = 0x03;

// What one key press gives a program: nothing, a character code, or 0 and a
// scan code.
struct KeyBytes {
    unsigned char data[2] = {};
    unsigned char size = 0;
    const unsigned char *begin() const { return data; }
    const unsigned char *end() const { return data + size; }
    bool empty() const { return size == 0; }
};

// The bytes of a named key held with `mods`.
KeyBytes key_bytes(Key key, Mods mods = {});

// The bytes of the key that types `c`, held with Alt or Control, where the PC
// gives that combination a code of its own: Alt with a letter or a digit,
// Control with a letter, 2, @, [, \, ], 6 or -. Empty otherwise: the key then
// types its character, as typed_byte() says.
KeyBytes char_key_bytes(char32_t c, Mods mods);

// The code page byte of a typed character; none for a character the code page
// lacks, and none for a glyph whose byte is a control code (a typed ♪ is not
// Enter): typed text never holds control bytes.
std::optional<unsigned char> typed_byte(char32_t c);

// Whether `code` is a scan code a key above delivers after a 0.
bool is_known_scan_code(unsigned char code);

} // namespace pckeys
