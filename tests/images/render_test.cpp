// Cell images and screens drawn as PNG pictures.
#include "cell_render.h"
#include "screen_png.h"
#include "vga_font.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    // Does not check its range, so a test has to assert the size before it reads pixels.
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * width + x)]; }
};

// A failed read returns the default 0 x 0 picture instead of throwing; the size assertions in the
// tests then catch it.
Png read_png(const std::string &path) {
    Png out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    // Must be set before the buffer is sized, because PNG_IMAGE_SIZE works from the chosen format:
    // three bytes a pixel here.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    // Packs three bytes as 0xRRGGBB, the form the expected colours take: FF 55 55 becomes
    // 0xFF5555.
    for (size_t i = 0; i < buf.size(); i += 3)
        out.px.push_back(static_cast<uint32_t>(buf[i] << 16 | buf[i + 1] << 8 | buf[i + 2]));
    return out;
}

std::string temp_path(const std::string &name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::vector<uint8_t> cells(int w, int h, uint8_t ch, uint8_t attr) {
    std::vector<uint8_t> v;
    for (int i = 0; i < w * h; ++i) {
        v.push_back(ch);
        v.push_back(attr);
    }
    return v;
}

// Default options leave the font height to the renderer. Fifty rows get 8-line glyphs, 50 * 8 =
// 400, yet 161 rows get 16-line ones, 161 * 16 = 2576, so a tall image alone does not select the
// small font. The last two cases force the height: 50 * 16 = 800, and 25 * 8 = 200 with nine dots
// a cell, 80 * 9 = 720.
TEST(Render, SizeFollowsTheFontForTheImageHeight) {
    struct Case {
        int w, h;
        RenderOptions o;
        int px_w, px_h;
    } cases[] = {
        {80, 25, {}, 640, 400},   // 80 x 25 mode: 8x16 cells
        {80, 50, {}, 640, 400},   // 80 x 50 mode: 8x8 cells
        {80, 1, {}, 640, 16},     // a single row
        {80, 161, {}, 640, 2576}, // a long body shown in a 25-row window
        {17, 3, {}, 136, 48},     // narrow images
        {80, 50, {16, BlinkShow::foreground, false}, 640, 800},
        {80, 25, {8, BlinkShow::foreground, true}, 720, 200},
    };
    for (const auto &c : cases) {
        auto v = cells(c.w, c.h, 'A', 0x07);
        RgbImage img = render_cells(v.data(), c.w, c.h, c.o);
        EXPECT_EQ(img.width, c.px_w) << c.w << "x" << c.h;
        EXPECT_EQ(img.height, c.px_h) << c.w << "x" << c.h;
    }
}

TEST(Render, ColoursComeFromTheAttributeAndBlinkAsChosen) {
    // One row: full block yellow on blue, blank white on red, a blinking
    // light-red-on-blue full block, and a blinking blank on black.
    const uint8_t row[] = {0xDB, 0x1E, ' ', 0x4F, 0xDB, 0x9C, ' ', 0x80};
    // Expected colours of the two blinking cells. 0x9C is the blink bit, background 1 and
    // foreground 12: hiding the glyph uncovers blue, while a bright background stays covered by
    // the full block. 0x80 has no glyph to show, so only the bright background changes it, from
    // black to colour 8, dark grey.
    struct Case {
        BlinkShow blink;
        uint32_t third, fourth;
    } cases[] = {
        {BlinkShow::foreground, 0xFF5555, 0x000000},
        {BlinkShow::hidden, 0x0000AA, 0x000000},
        {BlinkShow::bright_bg, 0xFF5555, 0x555555},
    };
    for (const auto &c : cases) {
        RenderOptions o;
        o.blink = c.blink;
        RgbImage img = render_cells(row, 4, 1, o);
        // One dot inside each cell is enough, as a full block or a blank has one colour
        // throughout; cells start 8 dots apart.
        EXPECT_EQ(img.pixel(3, 5), 0xFFFF55u);
        EXPECT_EQ(img.pixel(8 + 3, 5), 0xAA0000u);
        EXPECT_EQ(img.pixel(16 + 3, 5), c.third);
        EXPECT_EQ(img.pixel(24 + 3, 5), c.fourth);
    }
}

TEST(Render, GlyphPixelsFollowTheFontBits) {
    const uint8_t row[] = {0xB0, 0x0D};
    for (int h : {16, 8}) {
        RenderOptions o;
        o.font_height = h;
        RgbImage img = render_cells(row, 1, 1, o);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 8; ++x) {
                // The high bit of a font byte is the leftmost dot: x = 0 tests 0x80 and x = 7
                // tests 0x01.
                bool on = vga_glyph(h, 0xB0)[y] & (0x80 >> x);
                ASSERT_EQ(img.pixel(x, y), on ? 0xFF55FFu : 0x000000u) << x << "," << y;
            }
    }
}

TEST(Render, NineDotCellsRepeatTheLastColumnOfLineCharactersOnly) {
    const uint8_t row[] = {0xC4, 0x07, 0xB2, 0x07};
    RenderOptions o;
    o.nine_dots = true;
    RgbImage img = render_cells(row, 2, 1, o);
    // Looks the line up in the font instead of fixing its row: the row wanted has all eight dots
    // set. It stays -1 if there is none, and the assertion below then stops the test before the
    // value is used as a coordinate.
    int line_row = -1;
    for (int y = 0; y < 16; ++y)
        if (vga_glyph(16, 0xC4)[y] == 0xFF) line_row = y;
    ASSERT_GE(line_row, 0);
    EXPECT_EQ(img.pixel(8, line_row), 0xAAAAAAu); // the line joins the next cell
    // Column 17 is the ninth dot of the second cell, 9 + 8, and has to stay background on all 16
    // lines.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(img.pixel(17, y), 0x000000u); // shades get a gap
}

TEST(Png, WrittenFileReadsBackPixelForPixel) {
    const uint8_t row[] = {'Q', 0x0D, 0xFA, 0x08, 0xDB, 0x71};
    RgbImage img = render_cells(row, 3, 1);
    std::string path = temp_path("cellpng_roundtrip.png");
    write_png(img, path);
    Png back = read_png(path);
    ASSERT_EQ(back.width, 24);
    ASSERT_EQ(back.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(back.at(x, y), img.pixel(x, y));
    std::filesystem::remove(path);
    EXPECT_THROW(write_png(img, "/nonexistent-dir/x.png"), std::runtime_error);
}

TEST(ScreenPng, ShowsTheRowsOfTheModeAndTheVisibleCursor) {
    con::Screen s;
    for (int i = 0; i < con::COLS * con::MAX_ROWS; ++i) {
        s.cells[i * 2] = ' ';
        s.cells[i * 2 + 1] = 0x07;
    }
    // Columns and rows count from 1, so this cell starts at dot 4 * 8 = 32 across and 2 * 16 = 32
    // down. Its yellow differs from the grey of the other cells, which shows where the cursor
    // takes its colour from.
    s.cell(5, 3)[1] = 0x0E;
    s.cursor_x = 5;
    s.cursor_y = 3;
    s.cursor_type = 2;
    RgbImage img = render_screen(s);
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 400);
    const int x = 4 * 8 + 3, top = 2 * 16;
    EXPECT_EQ(img.pixel(x, top + 15), 0xFFFF55u); // underline in the cell's colour
    EXPECT_EQ(img.pixel(x, top + 14), 0xFFFF55u);
    // Cursor type 2 covers just the last two of the 16 lines, and type 0 draws nothing. The cell
    // holds a space, so any lit dot belongs to the cursor.
    EXPECT_EQ(img.pixel(x, top + 13), 0x000000u);
    s.cursor_type = 0;
    EXPECT_EQ(render_screen(s).pixel(x, top + 15), 0x000000u);

    s.mode = 64;
    s.rows = 50;
    s.cursor_type = 1;
    img = render_screen(s);
    EXPECT_EQ(img.height, 400);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(img.pixel(x, 2 * 8 + y), 0xFFFF55u); // solid cursor
    std::string path = temp_path("screen.png");
    write_screen_png(s, path);
    EXPECT_EQ(read_png(path).height, 400);
    std::filesystem::remove(path);
}

} // namespace
