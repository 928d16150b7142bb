#include "dom_keys.h"

#include "cp437.h"

namespace con {
namespace {

struct Named {
    const char *key;
    pckeys::Key pc;
    bool programs_read; // else the browser's, as F11 (full screen) is
};

// The keypad's keys name their function while Num Lock is off, so they need
// no entries of their own.
const Named NAMED[] = {
    {"F1", pckeys::kF1, true},
    {"F2", pckeys::kF2, true},
    {"F3", pckeys::kF3, true},
    {"F4", pckeys::kF4, true},
    {"F5", pckeys::kF5, true},
    {"F6", pckeys::kF6, true},
    {"F7", pckeys::kF7, true},
    {"F8", pckeys::kF8, true},
    {"F9", pckeys::kF9, true},
    {"F10", pckeys::kF10, true},
    {"F11", pckeys::kF11, false},
    {"F12", pckeys::kF12, false},
    {"ArrowUp", pckeys::kUp, true},
    {"ArrowDown", pckeys::kDown, true},
    {"ArrowLeft", pckeys::kLeft, true},
    {"ArrowRight", pckeys::kRight, true},
    {"Home", pckeys::kHome, true},
    {"End", pckeys::kEnd, true},
    {"PageUp", pckeys::kPgUp, true},
    {"PageDown", pckeys::kPgDn, true},
    {"Insert", pckeys::kInsert, false},
    {"Delete", pckeys::kDelete, false},
    {"Enter", pckeys::kEnter, true},
    {"Escape", pckeys::kEscape, true},
    {"Backspace", pckeys::kBackspace, true},
    {"Tab", pckeys::kTab, true},
};

bool is_one_character(const std::string &key) {
    std::size_t pos = 0;
    char32_t c;
    return cp437::decode_utf8(key, pos, c) && pos == key.size();
}

} // namespace

bool page_keeps_dom_key(const std::string &key, DomModifiers mods) {
    if (mods.ctrl) return false;
    if (mods.alt) return is_one_character(key);
    for (const Named &n : NAMED)
        if (key == n.key) return n.programs_read && !(mods.shift && key[0] == 'F');
    return is_one_character(key);
}

std::vector<unsigned char> pc_bytes_of_dom_key(const std::string &key, DomModifiers mods) {
    auto bytes = [](pckeys::KeyBytes b) { return std::vector<unsigned char>(b.begin(), b.end()); };
    for (const Named &n : NAMED)
        if (key == n.key) return bytes(pckeys::key_bytes(n.pc, mods));

    // Anything else is one typed character, or a key without one ("Shift",
    // "Dead", "CapsLock", ...).
    std::size_t pos = 0;
    char32_t c;
    if (!cp437::decode_utf8(key, pos, c) || pos != key.size()) return {};
    pckeys::KeyBytes own = pckeys::char_key_bytes(c, mods);
    if (!own.empty()) return bytes(own);
    if (auto b = pckeys::typed_byte(c)) return {*b};
    return {};
}

} // namespace con
