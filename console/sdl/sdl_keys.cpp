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

const Extended EXTENDED[] = {
    {SDLK_F1, pckeys::F1},         {SDLK_F2, pckeys::F2},
    {SDLK_F3, pckeys::F3},         {SDLK_F4, pckeys::F4},
    {SDLK_F5, pckeys::F5},         {SDLK_F6, pckeys::F6},
    {SDLK_F7, pckeys::F7},         {SDLK_F8, pckeys::F8},
    {SDLK_F9, pckeys::F9},         {SDLK_F10, pckeys::F10},
    {SDLK_F11, pckeys::F11},       {SDLK_F12, pckeys::F12},
    {SDLK_UP, pckeys::UP},         {SDLK_DOWN, pckeys::DOWN},
    {SDLK_LEFT, pckeys::LEFT},     {SDLK_RIGHT, pckeys::RIGHT},
    {SDLK_HOME, pckeys::HOME},     {SDLK_END, pckeys::END},
    {SDLK_PAGEUP, pckeys::PGUP},   {SDLK_PAGEDOWN, pckeys::PGDN},
    {SDLK_INSERT, pckeys::INSERT}, {SDLK_DELETE, pckeys::DELETE},
    {SDLK_KP_8, pckeys::UP},       {SDLK_KP_2, pckeys::DOWN},
    {SDLK_KP_4, pckeys::LEFT},     {SDLK_KP_6, pckeys::RIGHT},
    {SDLK_KP_7, pckeys::HOME},     {SDLK_KP_1, pckeys::END},
    {SDLK_KP_9, pckeys::PGUP},     {SDLK_KP_3, pckeys::PGDN},
    {SDLK_KP_0, pckeys::INSERT},   {SDLK_KP_PERIOD, pckeys::DELETE},
};

bool is_keypad_digit(SDL_Keycode k) {
    return (k >= SDLK_KP_1 && k <= SDLK_KP_0) || k == SDLK_KP_PERIOD;
}

} // namespace

std::vector<unsigned char> pc_bytes_of_key(SDL_Keycode key, Uint16 mod) {
    bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    for (const Extended &e : EXTENDED) {
        if (e.key != key) continue;
        // With Num Lock on and no Shift the keypad types its digit instead.
        if (is_keypad_digit(key) && (mod & KMOD_NUM) && !shift) return {};
        pckeys::Modifier m = alt     ? pckeys::ALT
                             : ctrl  ? pckeys::CTRL
                             : shift ? pckeys::SHIFT
                                     : pckeys::PLAIN;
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
        if (shift) return {0, 0x0F};
        return {9};
    default:
        break;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        int letter = key - SDLK_a;
        if (alt) return {0, pckeys::alt_letter_scan(static_cast<char>('a' + letter))};
        if (ctrl) return {static_cast<unsigned char>(letter + 1)};
    }
    if (alt && key >= SDLK_1 && key <= SDLK_9)
        return {0, static_cast<unsigned char>(0x78 + key - SDLK_1)};
    if (alt && key == SDLK_0) return {0, 0x81};
    return {};
}

std::vector<unsigned char> pc_bytes_of_text(const std::string &utf8) {
    std::vector<unsigned char> out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        if (!cp437::decode_utf8(utf8, pos, c)) {
            ++pos;
            continue;
        }
        int b = cp437::from_unicode(c);
        // Typed text never yields the control codes; those come from key presses.
        if (b >= 0x20 || (b > 0 && c >= 0x80)) out.push_back(static_cast<unsigned char>(b));
    }
    return out;
}

} // namespace con
