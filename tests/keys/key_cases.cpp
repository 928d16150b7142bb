#include "key_cases.h"

#include "cp437.h"

#include <cstdio>

namespace keycases {
namespace {

using pckeys::Key;
using pckeys::Mods;
using Bytes = std::vector<unsigned char>;

constexpr Mods kNone{}, kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};

const char *const kKeyNames[pckeys::kKeyCount] = {
    "F1",   "F2",   "F3",     "F4",     "F5",    "F6",   "F7",        "F8",   "F9",
    "F10",  "F11",  "F12",    "Up",     "Down",  "Left", "Right",     "Home", "End",
    "PgUp", "PgDn", "Insert", "Delete", "Enter", "Esc",  "Backspace", "Tab"};

KeyCase named(Key k, Mods m, Bytes b) {
    return {mods_name(m) + kKeyNames[k], true, k, 0, m, std::move(b)};
}

KeyCase typed(char32_t c, Mods m, Bytes b) {
    std::string glyph;
    cp437::append_code_point(glyph, c);
    return {mods_name(m) + glyph, false, pckeys::kKeyCount, c, m, std::move(b)};
}

std::vector<KeyCase> build() {
    std::vector<KeyCase> v = {
        // Extended keys: 0, then the scan code of the key with its modifier.
        named(pckeys::kF1, kNone, {0, 0x3B}),
        named(pckeys::kF10, kNone, {0, 0x44}),
        named(pckeys::kF11, kNone, {0, 0x85}),
        named(pckeys::kF12, kNone, {0, 0x86}),
        named(pckeys::kF1, kShift, {0, 0x54}),
        named(pckeys::kF3, kCtrl, {0, 0x60}),
        named(pckeys::kF10, kAlt, {0, 0x71}),
        named(pckeys::kUp, kNone, {0, 0x48}),
        named(pckeys::kDown, kNone, {0, 0x50}),
        named(pckeys::kLeft, kNone, {0, 0x4B}),
        named(pckeys::kRight, kNone, {0, 0x4D}),
        named(pckeys::kHome, kNone, {0, 0x47}),
        named(pckeys::kEnd, kNone, {0, 0x4F}),
        named(pckeys::kPgUp, kNone, {0, 0x49}),
        named(pckeys::kPgDn, kNone, {0, 0x51}),
        named(pckeys::kInsert, kNone, {0, 0x52}),
        named(pckeys::kDelete, kNone, {0, 0x53}),
        // Shift has no codes of its own for the cursor block.
        named(pckeys::kUp, kShift, {0, 0x48}),
        named(pckeys::kLeft, kCtrl, {0, 0x73}),
        named(pckeys::kRight, kAlt, {0, 0x9D}),
        named(pckeys::kPgUp, kCtrl, {0, 0x84}),
        named(pckeys::kHome, kCtrl, {0, 0x77}),
        // Alt wins over Control, Control over Shift.
        named(pckeys::kUp, {.ctrl = true, .alt = true}, {0, 0x98}),
        named(pckeys::kF5, {.shift = true, .ctrl = true}, {0, 0x62}),
        named(pckeys::kF1, {.shift = true, .alt = true}, {0, 0x68}),
        named(pckeys::kTab, {.shift = true, .ctrl = true}, {9}),
        // Keys with a character code of their own.
        named(pckeys::kEnter, kNone, {13}),
        named(pckeys::kEnter, kCtrl, {10}),
        named(pckeys::kEnter, kShift, {13}),
        named(pckeys::kEscape, kNone, {27}),
        named(pckeys::kBackspace, kNone, {8}),
        named(pckeys::kBackspace, kCtrl, {127}),
        named(pckeys::kTab, kNone, {9}),
        named(pckeys::kTab, kShift, {0, 0x0F}),
        // Typed characters in code page 437.
        typed('a', kNone, {'a'}),
        typed('A', kShift, {'A'}),
        typed(' ', kNone, {' '}),
        typed('~', kShift, {'~'}),
        typed(U'é', kNone, {0x82}),
        typed(U'£', kShift, {0x9C}),
        typed(U'½', kNone, {0xAB}),
        typed(U'░', kNone, {0xB0}),
        typed(U'€', kNone, {}),
        typed(U'あ', kNone, {}),
        // Control and Alt with letters and digits.
        typed('c', kCtrl, {3}),
        typed('z', kCtrl, {26}),
        typed('g', kCtrl, {7}),
        typed('2', kCtrl, {0, 0x03}),
        typed('[', kCtrl, {27}),
        typed('-', kCtrl, {31}),
        typed('a', kAlt, {0, 0x1E}),
        typed('m', kAlt, {0, 0x32}),
        typed('A', {.shift = true, .alt = true}, {0, 0x1E}),
        typed('1', kAlt, {0, 0x78}),
        typed('0', kAlt, {0, 0x81}),
        // Alt with a character that has no code of its own types it.
        typed(U'é', kAlt, {0x82}),
    };
    // A typed glyph is never a control key: these show as bytes below 0x20
    // or as 0x7F, which would end a field (♪ is 13), erase (◘ is 8) or leave.
    for (char32_t c : U"☺§¶•♪◘←⌂")
        if (c) v.push_back(typed(c, kNone, {}));
    return v;
}

} // namespace

std::string mods_name(Mods m) {
    std::string s;
    if (m.ctrl) s += "Ctrl+";
    if (m.alt) s += "Alt+";
    if (m.shift) s += "Shift+";
    return s;
}

std::string hex(const std::vector<unsigned char> &v) {
    std::string s;
    char b[4];
    for (unsigned char c : v) {
        std::snprintf(b, sizeof b, "%02X ", c);
        s += b;
    }
    return s;
}

const std::vector<KeyCase> &cases() {
    static const std::vector<KeyCase> all = build();
    return all;
}

} // namespace keycases
