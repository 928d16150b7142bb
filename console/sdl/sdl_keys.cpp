/*
 * Turns SDL key presses and typed text into the bytes a PC program reads from its keyboard. A
 * press is looked up first among the extended keys, then among the keys with a fixed byte, then as
 * a letter or digit with Ctrl or Alt. An empty result leaves the key to the text event that
 * follows, whose UTF-8 becomes code page 437 bytes. Nothing is kept between calls; the window
 * backend handles repeats and makes sure a key isn't delivered twice.
 */
#include "sdl_keys.h"

#include "cp437.h"
#include "pc_keys.h"

namespace con {
namespace {

// The keys without a character code, by the PC key they are.
struct Extended {
    SDL_Keycode key;
    pckeys::Key pc;
};

const Extended kExtended[] = {
    {SDLK_F1, pckeys::kF1},         {SDLK_F2, pckeys::kF2},
    {SDLK_F3, pckeys::kF3},         {SDLK_F4, pckeys::kF4},
    {SDLK_F5, pckeys::kF5},         {SDLK_F6, pckeys::kF6},
    {SDLK_F7, pckeys::kF7},         {SDLK_F8, pckeys::kF8},
    {SDLK_F9, pckeys::kF9},         {SDLK_F10, pckeys::kF10},
    {SDLK_F11, pckeys::kF11},       {SDLK_F12, pckeys::kF12},
    {SDLK_UP, pckeys::kUp},         {SDLK_DOWN, pckeys::kDown},
    {SDLK_LEFT, pckeys::kLeft},     {SDLK_RIGHT, pckeys::kRight},
    {SDLK_HOME, pckeys::kHome},     {SDLK_END, pckeys::kEnd},
    {SDLK_PAGEUP, pckeys::kPgUp},   {SDLK_PAGEDOWN, pckeys::kPgDn},
    {SDLK_INSERT, pckeys::kInsert}, {SDLK_DELETE, pckeys::kDelete},
    {SDLK_KP_8, pckeys::kUp},       {SDLK_KP_2, pckeys::kDown},
    {SDLK_KP_4, pckeys::kLeft},     {SDLK_KP_6, pckeys::kRight},
    {SDLK_KP_7, pckeys::kHome},     {SDLK_KP_1, pckeys::kEnd},
    {SDLK_KP_9, pckeys::kPgUp},     {SDLK_KP_3, pckeys::kPgDn},
    {SDLK_KP_0, pckeys::kInsert},   {SDLK_KP_PERIOD, pckeys::kDelete},
};

bool is_keypad_digit(SDL_Keycode k) {
    // SDL numbers the keypad 1 to 9 and then 0, so this range covers all ten digits.
    return (k >= SDLK_KP_1 && k <= SDLK_KP_0) || k == SDLK_KP_PERIOD;
}

} // namespace

std::vector<unsigned char> pc_bytes_of_key(SDL_Keycode key, Uint16 mod) {
    bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    for (const Extended &e : kExtended) {
        if (e.key != key) continue;
        // With Num Lock on and no Shift the keypad types its digit instead.
        if (is_keypad_digit(key) && (mod & KMOD_NUM) && !shift) return {};
        // One modifier counts when several are held, Alt before Ctrl before Shift: Ctrl+Shift+Up
        // gives 0, 0x8D, the Ctrl code.
        pckeys::Modifier m = alt     ? pckeys::kAlt
                             : ctrl  ? pckeys::kCtrl
                             : shift ? pckeys::kShift
                                     : pckeys::kPlain;
        return {0, pckeys::scan(e.pc, m)};
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return {static_cast<unsigned char>(ctrl ? 10 : 13)};
    case SDLK_ESCAPE:
        return {27};
    case SDLK_BACKSPACE:
        return {static_cast<unsigned char>(ctrl ? 127 : 8)};
    case SDLK_TAB:
        if (shift) return {0, pckeys::kShiftTab};
        return {9};
    default:
        break;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        int letter = key - SDLK_a;
        // Alt is tested before Ctrl, so both together give the Alt code. Ctrl alone numbers the
        // letters from 1: Ctrl+C is 3.
        if (alt) return {0, pckeys::alt_letter_scan(static_cast<char>('a' + letter))};
        if (ctrl) return {static_cast<unsigned char>(letter + 1)};
    }
    if (alt && key >= SDLK_0 && key <= SDLK_9)
        return {0, pckeys::alt_digit_scan(static_cast<char>('0' + (key - SDLK_0)))};
    return {};
}

std::vector<unsigned char> pc_bytes_of_text(const std::string &utf8) {
    std::vector<unsigned char> out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        if (!cp437::decode_utf8(utf8, pos, c)) {
            // Stepping over one undecodable byte lets the text after it still come through.
            ++pos;
            continue;
        }
        // A symbol such as U+263A, byte 1 in code page 437, passes by the second test; a tab (c =
        // 9) fails both.
        int b = cp437::from_unicode(c);
        // Typed text never yields the control codes; those come from key presses.
        if (b >= 0x20 || (b > 0 && c >= 0x80)) out.push_back(static_cast<unsigned char>(b));
    }
    return out;
}

} // namespace con
