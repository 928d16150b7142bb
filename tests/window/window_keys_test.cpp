// Keys of the window display as PC key bytes, and the picture it shows.
#include "pc_raster.h"
#include "sdl_keys.h"
#include "vga_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct KeyCase {
    SDL_Keycode key;
    Uint16 mod;
    Bytes want;
};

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
    EXPECT_EQ(con::pc_bytes_of_text("\xC2\xBD\xC3\x9F"), (Bytes{0xAB, 0xE1})); // ½ ß
    EXPECT_EQ(con::pc_bytes_of_text("\xE2\x82\xAC"
                                    "x"),
              (Bytes{'x'})); // € is not in it
    EXPECT_EQ(con::pc_bytes_of_text("\xFF"
                                    "y"),
              (Bytes{'y'})); // broken UTF-8
}

con::Screen blank_screen(int rows) {
    con::Screen s;
    s.rows = rows;
    s.mode = rows == 50 ? 64 : 3;
    for (int i = 0; i < con::COLS * rows; ++i) {
        s.cells[i * 2] = ' ';
        s.cells[i * 2 + 1] = 0x07;
    }
    s.cursor_type = 0;
    return s;
}

uint32_t px(const RgbImage &img, int x, int y) {
    return img.pixel(x, y);
}

TEST(WindowPicture, NinthColumnRepeatsOnlyForLineDrawing) {
    con::Screen s = blank_screen(25);
    *s.cell(1, 1) = 0xC4; // ─ reaches the cell's right edge
    *(s.cell(1, 1) + 1) = 0x0F;
    *s.cell(2, 1) = 0xDB; // █ lies in the repeated range as well
    *(s.cell(2, 1) + 1) = 0x0F;
    *s.cell(3, 1) = 0xB2; // ▓ is not repeated
    *(s.cell(3, 1) + 1) = 0x0F;
    RgbImage img = con::vga_picture(s, {});
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 400);
    const unsigned char *dash = vga_glyph(16, 0xC4);
    int row = 0;
    while (row < 16 && !(dash[row] & 1))
        ++row;
    ASSERT_LT(row, 16);
    EXPECT_EQ(px(img, 8, row), 0xFFFFFFu);
    EXPECT_EQ(px(img, 9 + 8, 8), 0xFFFFFFu);
    EXPECT_EQ(px(img, 18 + 8, 8), 0x000000u);
}

TEST(WindowPicture, CursorIsTheCellsBottomTwoRowsAndBlinks) {
    for (int rows : {25, 50}) {
        con::Screen s = blank_screen(rows);
        int h = 400 / rows;
        s.cursor_type = 2;
        s.cursor_x = 5;
        s.cursor_y = 3;
        *(s.cell(5, 3) + 1) = 0x0E; // yellow text: a yellow cursor
        RgbImage on = con::vga_picture(s, {true, true});
        RgbImage off = con::vga_picture(s, {true, false});
        int x = 4 * 9 + 4, top = 2 * h;
        EXPECT_EQ(px(on, x, top + h - 1), 0xFFFF55u) << rows;
        EXPECT_EQ(px(on, x, top + h - 2), 0xFFFF55u) << rows;
        EXPECT_EQ(px(on, x, top + h - 3), 0x000000u) << rows;
        EXPECT_EQ(px(off, x, top + h - 1), 0x000000u) << rows;
        s.cursor_type = 0;
        EXPECT_EQ(px(con::vga_picture(s, {true, true}), x, top + h - 1), 0x000000u) << rows;
    }
}

TEST(WindowPicture, BlinkingTextShowsOnlyItsBackgroundInTheDarkPhase) {
    con::Screen s = blank_screen(25);
    *s.cell(1, 1) = 0xDB;
    *(s.cell(1, 1) + 1) = 0x9C; // blinking light red on blue
    EXPECT_TRUE(con::screen_blinks(s));
    EXPECT_EQ(px(con::vga_picture(s, {true, true}), 3, 3), 0xFF5555u);
    EXPECT_EQ(px(con::vga_picture(s, {false, true}), 3, 3), 0x0000AAu);
    *(s.cell(1, 1) + 1) = 0x1C;
    EXPECT_FALSE(con::screen_blinks(s));
}

} // namespace
