#include "dom_keys.h"

#include "cp437.h"
#include "pc_keys.h"

namespace con {
namespace {

struct Extended {
    const char *key;
    pckeys::Key pc;
    bool programs_read; // else the browser's, as F11 (full screen) is
};

// The keypad's keys name their function while Num Lock is off, so they need
// no entries of their own.
const Extended EXTENDED[] = {
    {"F1", pckeys::kF1, true},          {"F2", pckeys::kF2, true},
    {"F3", pckeys::kF3, true},          {"F4", pckeys::kF4, true},
    {"F5", pckeys::kF5, true},          {"F6", pckeys::kF6, true},
    {"F7", pckeys::kF7, true},          {"F8", pckeys::kF8, true},
    {"F9", pckeys::kF9, true},          {"F10", pckeys::kF10, true},
    {"F11", pckeys::kF11, false},       {"F12", pckeys::kF12, false},
    {"ArrowUp", pckeys::kUp, true},     {"ArrowDown", pckeys::kDown, true},
    {"ArrowLeft", pckeys::kLeft, true}, {"ArrowRight", pckeys::kRight, true},
    {"Home", pckeys::kHome, true},      {"End", pckeys::kEnd, true},
    {"PageUp", pckeys::kPgUp, true},    {"PageDown", pckeys::kPgDn, true},
    {"Insert", pckeys::kInsert, false}, {"Delete", pckeys::kDelete, false},
};

// The keys with a control code of their own; the programs read them all.
bool is_control_key(const std::string &key) {
    return key == "Enter" || key == "Escape" || key == "Backspace" || key == "Tab";
}

bool is_one_character(const std::string &key) {
    std::size_t pos = 0;
    char32_t c;
    return cp437::decode_utf8(key, pos, c) && pos == key.size();
}

pckeys::Modifier modifier_of(DomModifiers m) {
    return m.alt     ? pckeys::kAlt
           : m.ctrl  ? pckeys::kCtrl
           : m.shift ? pckeys::kShift
                     : pckeys::kPlain;
}

} // namespace

bool page_keeps_dom_key(const std::string &key, DomModifiers mods) {
    if (mods.ctrl) return false;
    if (mods.alt) return is_one_character(key);
    for (const Extended &e : EXTENDED)
        if (key == e.key) return e.programs_read && !(mods.shift && key[0] == 'F');
    return is_control_key(key) || is_one_character(key);
}

std::vector<unsigned char> pc_bytes_of_dom_key(const std::string &key, DomModifiers mods) {
    for (const Extended &e : EXTENDED)
        if (key == e.key) return {0, pckeys::scan(e.pc, modifier_of(mods))};
    if (key == "Enter") return {static_cast<unsigned char>(mods.ctrl ? 10 : 13)};
    if (key == "Escape") return {27};
    if (key == "Backspace") return {static_cast<unsigned char>(mods.ctrl ? 127 : 8)};
    if (key == "Tab") {
        if (mods.shift) return {0, 0x0F};
        return {9};
    }

    // Anything else is one typed character, or a key without one ("Shift",
    // "Dead", "CapsLock", ...).
    std::size_t pos = 0;
    char32_t c;
    if (!cp437::decode_utf8(key, pos, c) || pos != key.size()) return {};
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        char letter = static_cast<char>(c);
        if (mods.alt) return {0, pckeys::alt_letter_scan(letter)};
        if (mods.ctrl) return {static_cast<unsigned char>((letter | 0x20) - 'a' + 1)};
    }
    if (mods.alt && c >= '1' && c <= '9') return {0, static_cast<unsigned char>(0x78 + (c - '1'))};
    if (mods.alt && c == '0') return {0, 0x81};
    int b = cp437::from_unicode(c);
    // Typed text never yields the control codes; those come from key presses.
    if (b >= 0x20 || (b > 0 && c >= 0x80)) return {static_cast<unsigned char>(b)};
    return {};
}

} // namespace con
