/*
 * Translates SDL key presses and typed text into PC key bytes. A press is looked up among the
 * named keys first and then, if its code is a character, encoded with its modifiers. An empty
 * result leaves the character to the text event, which goes through pc_bytes_of_text, so one press
 * should not be queued from both paths.
 */
#include "sdl_keys.h"

#include "cp437.h"
#include "pc_keys.h"

namespace con {
namespace {

// The keys SDL names, by the PC key they are.
struct Named {
    SDL_Keycode key;
    pckeys::Key pc;
};

// The keypad digits stand here as cursor and editing keys, their meaning without Num Lock;
// pc_bytes_of_key checks Num Lock before using the entry.
const Named kNamed[] = {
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
    {SDLK_RETURN, pckeys::kEnter},  {SDLK_KP_ENTER, pckeys::kEnter},
    {SDLK_ESCAPE, pckeys::kEscape}, {SDLK_BACKSPACE, pckeys::kBackspace},
    {SDLK_TAB, pckeys::kTab},
};

// SDL numbers the keypad 1 to 9 and then 0, so the range runs from KP_1 up to KP_0.
bool is_keypad_digit(SDL_Keycode k) {
    return (k >= SDLK_KP_1 && k <= SDLK_KP_0) || k == SDLK_KP_PERIOD;
}

pckeys::Mods mods_of(Uint16 mod) {
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0};
}

} // namespace

std::vector<unsigned char> pc_bytes_of_key(SDL_Keycode key, Uint16 mod) {
    const pckeys::Mods mods = mods_of(mod);
    for (const Named &n : kNamed) {
        if (n.key != key) continue;
        // With Num Lock on and no Shift the keypad types its digit instead.
        if (is_keypad_digit(key) && (mod & KMOD_NUM) && !mods.shift) return {};
        pckeys::KeyBytes b = pckeys::key_bytes(n.pc, mods);
        return {b.begin(), b.end()};
    }
    // Shift and the other bare modifiers end here, as do keypad signs such as plus, whose codes
    // carry the scancode bit; what those type arrives as text.
    if (!key_types_text(key)) return {};
    pckeys::KeyBytes b = pckeys::char_key_bytes(static_cast<char32_t>(key), mods);
    return {b.begin(), b.end()};
}

// SDL names a character key by the character it types unshifted.
bool key_types_text(SDL_Keycode key) {
    // Enter, Tab, Escape and Backspace lie below space, and Delete is 127, so it needs its own
    // test. Keys without a character, such as F1, have the scancode bit set and would otherwise
    // pass as large values.
    return key >= SDLK_SPACE && key != SDLK_DELETE && !(key & SDLK_SCANCODE_MASK);
}

std::vector<unsigned char> pc_bytes_of_text(const std::string &utf8) {
    std::vector<unsigned char> out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        // On malformed input one byte is stepped over and decoding tries again, so a bad byte does
        // not lose the text after it.
        if (!cp437::decode_utf8(utf8, pos, c)) {
            ++pos;
            continue;
        }
        if (auto b = pckeys::typed_byte(c)) out.push_back(*b);
    }
    return out;
}

} // namespace con
