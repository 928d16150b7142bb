// The VGA's picture of a text screen: palette, cell sizes, the ninth column,
// blink and the cursor.
#include "ansi_colours.h"
#include "vga_glyphs.h"
#include "vga_palette.h"
#include "vga_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vga::Blink;
using vga::CellStyle;

// Gives each test a blank screen in the mode for that many rows, with the cursor hidden so that
// neither the pixels nor blinks() depend on it. A test that wants a cursor sets its type and place
// afterwards.
con::Screen screen_of(int rows, uint8_t attr = con::kNormalAttr) {
    con::Screen s;
    s.set_mode(con::mode_of_rows(rows));
    s.fill(' ', attr);
    s.cursor_type = con::kCursorHidden;
    return s;
}

TEST(Palette, IsTheVgaTextPalette) {
    const uint32_t want[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < 16; ++c) {
        // A full block shows only its foreground and a space only its background, so one pixel
        // inside the cell is enough. The background stops at 7 because c << 4 sets bit 7 from 8
        // up, and that is the blink bit: 8 << 4 is 0x80.
        EXPECT_EQ(vga::kPalette[c], want[c]) << "colour " << c;
        // Every colour number draws in its colour, as foreground and (0-7) background.
        const uint8_t cell[] = {0xDB, static_cast<uint8_t>(c)}, back[] = {' ', uint8_t(c << 4)};
        EXPECT_EQ(vga::cells_image({cell, 1, 1}, {}).pixel(4, 4), want[c]) << c;
        if (c < 8) {
            EXPECT_EQ(vga::cells_image({back, 1, 1}, {}).pixel(4, 4), want[c]) << c;
        }
    }
    const uint8_t cell[] = {'A', 0x00};
    vga::Image img = vga::cells_image({cell, 1, 1}, {});
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The values
    // compared through pixel() are plain 0xRRGGBB, so alpha needs this check of its own.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        ASSERT_EQ(img.rgba[i], 0xFF) << "the picture is opaque";
}

// ANSI numbers its colours by their red, green and blue bits (1, 2, 4): the
// order table must name the same colour as the palette, brown as yellow.
TEST(Palette, AnsiOrderNamesTheSameColours) {
    for (int c = 0; c < 8; ++c) {
        // PC colour 1 is 0x0000AA, blue alone, so its ANSI number must be 4. Colour 6 is 0xAA5500,
        // with red and green but no blue, so it must be 3; its green is only 0x55, which is why
        // the channels are compared with zero and not with 0xAA.
        const int ansi = con::kAnsiOfPc[c];
        EXPECT_EQ((ansi & 1) != 0, vga::red_of(vga::kPalette[c]) != 0) << "colour " << c;
        EXPECT_EQ((ansi & 2) != 0, vga::green_of(vga::kPalette[c]) != 0) << "colour " << c;
        EXPECT_EQ((ansi & 4) != 0, vga::blue_of(vga::kPalette[c]) != 0) << "colour " << c;
    }
}

TEST(Picture, SizeFollowsTheModeAndTheCellStyle) {
    struct Case {
        int columns, rows;
        CellStyle style;
        int width, height;
    } cases[] = {
        {80, 25, {16, true, Blink::kVisible}, 720, 400},
        {80, 50, {8, true, Blink::kVisible}, 720, 400},
        {80, 25, {16, false, Blink::kVisible}, 640, 400},
        {80, 161, {16, false, Blink::kVisible}, 640, 2576}, // a long body, in one image
        {17, 3, {8, true, Blink::kVisible}, 153, 24},
    };
    for (const auto &c : cases) {
        // Two bytes a cell, character then attribute. Only the sizes matter here: 17 columns of 9
        // dots are 153 wide, and 3 rows of 8 are 24 high.
        std::vector<uint8_t> cells(static_cast<size_t>(c.columns * c.rows * 2), 0x07);
        vga::Image img = vga::cells_image({cells.data(), c.columns, c.rows}, c.style);
        EXPECT_EQ(img.width, c.width) << c.columns << "x" << c.rows;
        EXPECT_EQ(img.height, c.height) << c.columns << "x" << c.rows;
        EXPECT_EQ(img.rgba.size(), static_cast<size_t>(c.width * c.height * 4));
    }
    // Both modes fill the same picture, as 25 rows of 16 lines and 50 rows of 8 are both 400
    // lines.
    for (int rows : {25, 50}) {
        vga::Image img = vga::picture(screen_of(rows), {});
        EXPECT_EQ(img.width, vga::kPictureWidth) << rows;
        EXPECT_EQ(img.height, vga::kPictureHeight) << rows;
    }
    // Rows on either side of each change of height: 25 is the last of the tall glyphs, 26 to 50
    // take the short ones, and from 51 the tall ones return.
    const struct {
        int rows, glyph_height;
    } heights[] = {{1, 16}, {25, 16}, {26, 8}, {50, 8}, {51, 16}, {161, 16}};
    for (const auto &h : heights)
        EXPECT_EQ(vga::glyph_height_for_rows(h.rows), h.glyph_height) << h.rows;
}

// Every glyph of both heights, drawn 9 dots wide and 8: the first eight
// columns are its dots, the ninth repeats the eighth for 0xC0-0xDF only.
TEST(Picture, GlyphDotsAndTheNinthColumnOfLineDrawing) {
    // The two colours of attribute 0x1F, white on blue. They differ from each other and from
    // black, so a dot left undrawn cannot pass for paper.
    constexpr uint32_t kInk = 0xFFFFFF, kPaper = 0x0000AA;
    for (int h : {16, 8})
        for (bool nine : {true, false})
            for (int code = 0; code < 256; ++code) {
                const uint8_t cell[] = {static_cast<uint8_t>(code), 0x1F};
                vga::Image img = vga::cells_image({cell, 1, 1}, {h, nine, Blink::kVisible});
                ASSERT_EQ(img.width, nine ? 9 : 8);
                const unsigned char *g = vga::glyph(h, static_cast<unsigned char>(code));
                const bool repeats = code >= 0xC0 && code <= 0xDF;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < 8; ++x)
                        ASSERT_EQ(img.pixel(x, y), g[y] & (0x80 >> x) ? kInk : kPaper)
                            << "code " << code << " height " << h << " at " << x << "," << y;
                    if (nine) {
                        // Bit 7 of a glyph row is its leftmost dot and bit 0 the eighth, so g[y] &
                        // 1 is the dot to repeat. Outside the range the ninth column stays paper
                        // even where the eighth dot is set.
                        ASSERT_EQ(img.pixel(8, y), repeats && (g[y] & 1) ? kInk : kPaper)
                            << "code " << code << " height " << h << " row " << y;
                    }
                }
            }
}

// Attribute 0x9C is 0x1C with bit 7 added. As blink, the hidden phase turns the block's dots to
// the background, 0x0000AA; as bright background, the dots stay and background 1 becomes 9,
// 0x5555FF.
TEST(Picture, BlinkBitShowsAsChosen) {
    // A full block and a blank, each with and without bit 7, light red on blue.
    struct Case {
        uint8_t ch, attr;
        Blink blink;
        uint32_t want;
    } cases[] = {
        {0xDB, 0x1C, Blink::kVisible, 0xFF5555},
        {0xDB, 0x1C, Blink::kHidden, 0xFF5555}, // not blinking: never hidden
        {0xDB, 0x1C, Blink::kBrightBackground, 0xFF5555},
        {0xDB, 0x9C, Blink::kVisible, 0xFF5555},
        {0xDB, 0x9C, Blink::kHidden, 0x0000AA},
        {0xDB, 0x9C, Blink::kBrightBackground, 0xFF5555},
        {' ', 0x1C, Blink::kBrightBackground, 0x0000AA},
        {' ', 0x9C, Blink::kVisible, 0x0000AA},
        {' ', 0x9C, Blink::kHidden, 0x0000AA},
        {' ', 0x9C, Blink::kBrightBackground, 0x5555FF},
        {' ', 0x80, Blink::kBrightBackground, 0x555555},
    };
    for (const auto &c : cases) {
        const uint8_t cell[] = {c.ch, c.attr};
        EXPECT_EQ(vga::cells_image({cell, 1, 1}, {16, true, c.blink}).pixel(3, 5), c.want)
            << "char " << int(c.ch) << " attr " << int(c.attr) << " blink " << int(c.blink);
    }
}

// The cursor changes every 114 ms and the text every 228, so the whole pattern repeats after 456.
// The next change is strictly later than the time given: at 114 it is 228, and without a cursor
// the changes at odd multiples of 114 are skipped.
TEST(Picture, BlinkPhasesFollowTheVgaRates) {
    struct Case {
        long long ms;
        vga::BlinkPhase phase;
        long long next_with_cursor, next_without;
    } cases[] = {
        {0, {true, true}, 114, 228},     {113, {true, true}, 114, 228},
        {114, {true, false}, 228, 228},  {228, {false, true}, 342, 456},
        {342, {false, false}, 456, 456}, {456, {true, true}, 570, 684},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vga::blink_phase_at(c.ms), c.phase) << c.ms;
        EXPECT_EQ(vga::next_blink_change(c.ms, true), c.next_with_cursor) << c.ms;
        EXPECT_EQ(vga::next_blink_change(c.ms, false), c.next_without) << c.ms;
    }

    con::Screen s = screen_of(25);
    EXPECT_FALSE(vga::blinks(s));
    *s.cell(1, 30) = 0xDB;
    *(s.cell(1, 30) + 1) = 0x9C; // below the 25 rows: not shown
    EXPECT_FALSE(vga::blinks(s));
    *s.cell(80, 25) = 0xDB;
    *(s.cell(80, 25) + 1) = 0x9C;
    EXPECT_TRUE(vga::blinks(s));
    // Cells count from 1 and pixels from 0, so column 80 starts at 79 * 9 and row 25 at 24 * 16.
    // The first member of the phase is the text's: when false, the block shows its background.
    EXPECT_EQ(vga::picture(s, {true, true}).pixel(79 * 9 + 3, 24 * 16 + 3), 0xFF5555u);
    EXPECT_EQ(vga::picture(s, {false, true}).pixel(79 * 9 + 3, 24 * 16 + 3), 0x0000AAu);
    *(s.cell(80, 25) + 1) = 0x1C;
    // The last blinking cell in view has just lost bit 7, so the cursor alone must make blinks()
    // true.
    s.cursor_type = con::kCursorUnderline;
    EXPECT_TRUE(vga::blinks(s)) << "a shown cursor blinks";
}

// The cursor, in the colour of the text under it: the cell's bottom two
// rows, or all of it when solid; nothing in its dark phase or when hidden.
TEST(Picture, CursorShapeAndPhase) {
    for (int rows : {25, 50})
        for (int type : {0, 1, 2})
            for (bool visible : {true, false})
                for (bool nine : {true, false}) {
                    con::Screen s = screen_of(rows);
                    s.cursor_type = type;
                    s.cursor_x = 5;
                    s.cursor_y = 3;
                    *(s.cell(5, 3) + 1) = 0x1E; // yellow on blue: a yellow cursor
                    const int h = vga::glyph_height_for_rows(rows), w = nine ? 9 : 8;
                    vga::Image img;
                    // Visibility is passed in directly here, not taken from a phase, so each shape
                    // can be checked both lit and dark at either cell width.
                    vga::draw_screen(s, {h, nine, Blink::kVisible}, visible, img);
                    for (int y = 0; y < h; ++y) {
                        const bool covered = visible && (type == 1 || (type == 2 && y >= h - 2));
                        for (int x = 0; x < w; ++x)
                            ASSERT_EQ(img.pixel(4 * w + x, 2 * h + y),
                                      covered ? 0xFFFF55u : 0x0000AAu)
                                << rows << " rows, type " << type << ", visible " << visible << ", "
                                << w << " dots, at " << x << "," << y;
                        // The neighbours keep the normal attribute's black background, so a cursor
                        // drawn one dot too wide or one line too low shows up here.
                        EXPECT_EQ(img.pixel(5 * w, 2 * h + y), 0x000000u) << "next cell";
                    }
                    EXPECT_EQ(img.pixel(4 * w, 3 * h), 0x000000u) << "cell below";
                }
    // The picture draws it in the cursor's phase; off the rows of the mode, nowhere.
    con::Screen s = screen_of(25);
    // Solid, because the pixel read is the cell's top left corner, which the two-row shape would
    // leave uncovered. The cell is blank, so 0xAAAAAA there can come only from the cursor.
    s.cursor_type = con::kCursorSolid;
    s.cursor_x = 1;
    s.cursor_y = 1;
    EXPECT_EQ(vga::picture(s, {true, true}).pixel(0, 0), 0xAAAAAAu);
    EXPECT_EQ(vga::picture(s, {true, false}).pixel(0, 0), 0x000000u);
    s.cursor_y = 26;
    vga::Image img = vga::picture(s, {true, true});
    // Reads the red byte of every pixel. The cursor's grey has 0xAA in it, so a cursor drawn
    // anywhere in the picture would be found.
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        ASSERT_EQ(img.rgba[i], 0) << "pixel " << i / 4;
}

} // namespace
