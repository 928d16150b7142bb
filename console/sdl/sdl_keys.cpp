#include "sdl_keys.h"

#include "cp437.h"

namespace con {
namespace {

struct Extended {
    SDL_Keycode key;
    unsigned char plain, shift, ctrl, alt; // scan codes; 0 when the PC has none
};

// The BIOS scan codes of the keys without a character code.
const Extended EXTENDED[] = {
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},     {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},     {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},     {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},     {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},     {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_F11, 0x85, 0x87, 0x89, 0x8B},    {SDLK_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDLK_UP, 0x48, 0x48, 0x8D, 0x98},     {SDLK_DOWN, 0x50, 0x50, 0x91, 0xA0},
    {SDLK_LEFT, 0x4B, 0x4B, 0x73, 0x9B},   {SDLK_RIGHT, 0x4D, 0x4D, 0x74, 0x9D},
    {SDLK_HOME, 0x47, 0x47, 0x77, 0x97},   {SDLK_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDLK_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDLK_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDLK_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDLK_DELETE, 0x53, 0x53, 0x93, 0xA3},
    {SDLK_KP_8, 0x48, 0, 0x8D, 0},         {SDLK_KP_2, 0x50, 0, 0x91, 0},
    {SDLK_KP_4, 0x4B, 0, 0x73, 0},         {SDLK_KP_6, 0x4D, 0, 0x74, 0},
    {SDLK_KP_7, 0x47, 0, 0x77, 0},         {SDLK_KP_1, 0x4F, 0, 0x75, 0},
    {SDLK_KP_9, 0x49, 0, 0x84, 0},         {SDLK_KP_3, 0x51, 0, 0x76, 0},
    {SDLK_KP_0, 0x52, 0, 0x92, 0},         {SDLK_KP_PERIOD, 0x53, 0, 0x93, 0},
};

// Scan codes of the letter keys, a to z, for Alt+letter.
const unsigned char LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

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
        unsigned char scan = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
        if (!scan) scan = e.plain;
        return {0, scan};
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
        if (alt) return {0, LETTER_SCAN[letter]};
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
