// Keys of the window display as PC key bytes.
#include "sdl_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One key press: the key code, the modifiers held with it and the exact bytes expected. An empty
// want means the press must give nothing here, because its character arrives as typed text and
// would otherwise be entered twice.
struct KeyCase {
    SDL_Keycode key;
    Uint16 mod;
    Bytes want;
};

// An extended key gives 0 and then a code: F1 is 0, 0x3B, and with Shift 0, 0x54. Ctrl with a
// letter gives a single byte, the letter's place in the alphabet, so c is 3 and z is 26.
TEST(WindowKeys, KeysWithoutCharactersGiveTheirPcBytes) {
    const KeyCase cases[] = {
        {SDLK_RETURN, 0, {13}},
        {SDLK_KP_ENTER, 0, {13}},
        {SDLK_ESCAPE, 0, {27}},
        {SDLK_BACKSPACE, 0, {8}},
        {SDLK_TAB, 0, {9}},
        {SDLK_TAB, KMOD_LSHIFT, {0, 0x0F}},
        {SDLK_UP, 0, {0, 0x48}},
        {SDLK_DOWN, 0, {0, 0x50}},
        {SDLK_LEFT, 0, {0, 0x4B}},
        {SDLK_RIGHT, 0, {0, 0x4D}},
        {SDLK_HOME, 0, {0, 0x47}},
        {SDLK_END, 0, {0, 0x4F}},
        {SDLK_PAGEUP, 0, {0, 0x49}},
        {SDLK_PAGEDOWN, 0, {0, 0x51}},
        {SDLK_INSERT, 0, {0, 0x52}},
        {SDLK_DELETE, 0, {0, 0x53}},
        {SDLK_F1, 0, {0, 0x3B}},
        {SDLK_F10, 0, {0, 0x44}},
        {SDLK_F11, 0, {0, 0x85}},
        {SDLK_F12, 0, {0, 0x86}},
        {SDLK_F1, KMOD_LSHIFT, {0, 0x54}},
        {SDLK_F3, KMOD_LCTRL, {0, 0x60}},
        {SDLK_F10, KMOD_LALT, {0, 0x71}},
        {SDLK_a, KMOD_LALT, {0, 0x1E}},
        {SDLK_q, KMOD_RALT, {0, 0x10}},
        {SDLK_m, KMOD_LALT, {0, 0x32}},
        {SDLK_c, KMOD_LCTRL, {3}},
        {SDLK_z, KMOD_RCTRL, {26}},
        {SDLK_g, KMOD_LCTRL, {7}},
        // Num Lock on: the keypad types digits through text input.
        {SDLK_KP_8, KMOD_NUM, {}},
        {SDLK_KP_8, 0, {0, 0x48}},
        // Plain characters come through text input.
        {SDLK_a, 0, {}},
        {SDLK_a, KMOD_LSHIFT, {}},
        {SDLK_SPACE, 0, {}},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(con::pc_bytes_of_key(c.key, c.mod), c.want)
            << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(WindowKeys, TypedTextBecomesCodePage437) {
    EXPECT_EQ(con::pc_bytes_of_text("aZ="), (Bytes{'a', 'Z', '='}));
    EXPECT_EQ(con::pc_bytes_of_text("\xC3\xA9"), (Bytes{0x82}));               // é
    // Two characters of two UTF-8 bytes each become one byte each, in the order typed.
    EXPECT_EQ(con::pc_bytes_of_text("\xC2\xBD\xC3\x9F"), (Bytes{0xAB, 0xE1})); // ½ ß
    // A character the code page lacks is dropped with all three of its bytes, and the x after it
    // still comes through.
    EXPECT_EQ(con::pc_bytes_of_text("\xE2\x82\xAC"
                                    "x"),
              (Bytes{'x'})); // € is not in it
    // 0xFF can't occur in UTF-8; it alone is skipped, and the y is kept.
    EXPECT_EQ(con::pc_bytes_of_text("\xFF"
                                    "y"),
              (Bytes{'y'})); // broken UTF-8
}

} // namespace
