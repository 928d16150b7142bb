// The window's keyboard: SDL's key and text events as PC key bytes.
#include "cp437.h"
#include "key_cases.h"
#include "sdl_keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Indexed by KeyCase::key, so the order must match the pckeys key numbers; a misplaced entry would
// send the wrong key for a case.
const SDL_Keycode kSdlNames[pckeys::kKeyCount] = {
    SDLK_F1,     SDLK_F2,     SDLK_F3,     SDLK_F4,        SDLK_F5,     SDLK_F6,       SDLK_F7,
    SDLK_F8,     SDLK_F9,     SDLK_F10,    SDLK_F11,       SDLK_F12,    SDLK_UP,       SDLK_DOWN,
    SDLK_LEFT,   SDLK_RIGHT,  SDLK_HOME,   SDLK_END,       SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT,
    SDLK_DELETE, SDLK_RETURN, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB};

// The event starts zeroed, so fields not set here are 0. The repeat flag marks a key-down that the
// system repeated for a held key.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event down(SDL_Keycode sym, Uint16 mod = 0) {
    return key(SDL_KEYDOWN, sym, mod);
}
SDL_Event up(SDL_Keycode sym, Uint16 mod = 0) {
    return key(SDL_KEYUP, sym, mod);
}
// snprintf cuts text too long for SDL's fixed array and still terminates it. The "%s" matters when
// the text itself is a percent sign.
SDL_Event text(const std::string &utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
    return e;
}

// Each call starts with a new keyboard and an empty queue, so no held key or pending text leaks
// from one case into the next. Time stands at 0 and repeat() is not called, so the bytes come from
// the events alone.
Bytes bytes_of(const std::vector<SDL_Event> &events) {
    con::SdlKeyboard keyboard;
    con::KeyQueue q;
    for (const SDL_Event &e : events)
        keyboard.handle(e, 0, q);
    Bytes out;
    while (!q.empty())
        out.push_back(q.pop());
    return out;
}

// Uses the left-hand modifier keys; the right-hand Alt and Control have a case of their own in
// KeysOnlyTheWindowHas.
Uint16 sdl_mod(pckeys::Mods m) {
    return static_cast<Uint16>((m.shift ? KMOD_LSHIFT : 0) | (m.ctrl ? KMOD_LCTRL : 0) |
                               (m.alt ? KMOD_LALT : 0));
}

// The events SDL sends on X11 for a press: the key, its text unless Control
// makes it a control character, the release. A character key is named by
// its unshifted character.
std::vector<SDL_Event> sdl_sends(const keycases::KeyCase &k) {
    const Uint16 mod = sdl_mod(k.mods);
    if (k.named) return {down(kSdlNames[k.key], mod), up(kSdlNames[k.key], mod)};
    // Capitals become small letters: 'A' is 65, and 65 + 32 is 97, 'a'. Other characters keep
    // their own code as the key name.
    const SDL_Keycode sym = k.ch >= 'A' && k.ch <= 'Z' ? static_cast<SDL_Keycode>(k.ch + 32)
                                                       : static_cast<SDL_Keycode>(k.ch);
    std::vector<SDL_Event> events = {down(sym, mod)};
    // With Alt the text is still sent, so the keyboard has to drop it: Alt+a must give 0, 0x1E and
    // no 'a' after it.
    if (!k.mods.ctrl) {
        std::string utf8;
        cp437::append_code_point(utf8, k.ch);
        events.push_back(text(utf8));
    }
    events.push_back(up(sym, mod));
    return events;
}

TEST(WindowKeys, GiveWhatEveryFrontEndGives) {
    for (const keycases::KeyCase &k : keycases::cases())
        EXPECT_EQ(bytes_of(sdl_sends(k)), k.bytes) << k.name;
}

TEST(WindowKeys, KeysOnlyTheWindowHas) {
    struct Case {
        const char *what;
        std::vector<SDL_Event> events;
        Bytes want;
    };
    // The wanted bytes are code page 437 or an extended key's 0 and scan code. Control+z is 26 as
    // z is the 26th letter; £ is 0x9C and é is 0x82. The byte FF is never valid UTF-8 and the euro
    // sign is not in the code page, so both vanish while the y and z around them stay. The rows
    // with text after a key guard against dropping text that does not belong to that key.
    const Case cases[] = {
        {"keypad Enter", {down(SDLK_KP_ENTER), up(SDLK_KP_ENTER)}, {13}},
        {"right Alt and Control",
         {down(SDLK_q, KMOD_RALT), down(SDLK_z, KMOD_RCTRL)},
         {0, 0x10, 26}},
        {"keypad without Num Lock", {down(SDLK_KP_8)}, {0, 0x48}},
        {"keypad with Num Lock types its digit", {down(SDLK_KP_8, KMOD_NUM), text("8")}, {'8'}},
        {"keypad with Num Lock and Shift", {down(SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT)}, {0, 0x48}},
        {"Alt+Enter is the window's", {down(SDLK_RETURN, KMOD_LALT), up(SDLK_RETURN)}, {}},
        {"broken and foreign text", {text("\xFFy\xE2\x82\xACz")}, {'y', 'z'}},
        // Text with no key-down of its own (an input method, a dead key, a
        // remapped key) after a key that gave bytes.
        {"text after Enter", {down(SDLK_RETURN), up(SDLK_RETURN), text("£")}, {13, 0x9C}},
        {"text after Enter, before its release", {down(SDLK_RETURN), text("£")}, {13, 0x9C}},
        {"text after Backspace", {down(SDLK_BACKSPACE), up(SDLK_BACKSPACE), text("é")}, {8, 0x82}},
        {"text after Left", {down(SDLK_LEFT), up(SDLK_LEFT), text("é")}, {0, 0x4B, 0x82}},
        {"text after Esc", {down(SDLK_ESCAPE), up(SDLK_ESCAPE), text("£")}, {27, 0x9C}},
        {"text after Alt+a and its own text",
         {down(SDLK_a, KMOD_LALT), text("a"), up(SDLK_a), text("é")},
         {0, 0x1E, 0x82}},
        // The system's repeat is the PC's to do.
        {"system repeat",
         {down(SDLK_x), text("x"), key(SDL_KEYDOWN, SDLK_x, 0, true), text("x")},
         {'x'}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bytes_of(c.events), c.want) << c.what;
}

TEST(WindowKeys, AHeldKeyRepeatsAtTheTypematicRate) {
    con::SdlKeyboard keyboard;
    con::KeyQueue q;
    // The key is named e but its text is é, so the repeats must give the text's byte, 0x82, and
    // not 'e'.
    keyboard.handle(down(SDLK_e), 1000, q);
    keyboard.handle(text("é"), 1000, q);
    EXPECT_EQ(keyboard.next_repeat(), 1000 + con::SdlKeyboard::kRepeatDelayMs);
    // One millisecond before the delay is over nothing is added, so the queue still holds only the
    // press. At the exact time below, one repeat joins it.
    keyboard.repeat(1000 + con::SdlKeyboard::kRepeatDelayMs - 1, q);
    EXPECT_EQ(q.size(), 1u);
    keyboard.repeat(1000 + con::SdlKeyboard::kRepeatDelayMs, q);
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(keyboard.next_repeat(),
              1000 + con::SdlKeyboard::kRepeatDelayMs + con::SdlKeyboard::kRepeatIntervalMs);
    // Letting go ends the repeating, and next_repeat() then answers -1 for nothing due.
    keyboard.handle(up(SDLK_e), 1600, q);
    EXPECT_EQ(keyboard.next_repeat(), -1);
    // Checks the press and its repeat alike: both bytes must be é.
    while (!q.empty())
        EXPECT_EQ(q.pop(), 0x82);
}

} // namespace
