// VGA pictures written as PNG files.
#include "png_file.h"
#include "png_pixels.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using qtx::tools::write_png;
using qtx::tools::write_screen_png;

// A folder of its own: other suites may run beside this one.
std::string temp_path(const std::string &name) {
    // Static, so the folder is made at the first call and outlives it; a plain local would be
    // destroyed before the caller used the path.
    static const test_files::TempDir dir;
    return dir.path() + "/" + name;
}

TEST(Png, WrittenFileReadsBackPixelForPixel) {
    // Three cells of character and attribute, drawn 8 dots wide and 16 high, make the 24 x 16
    // picture checked below.
    const uint8_t row[] = {'Q', 0x0D, 0xFA, 0x08, 0xDB, 0x71};
    vga::Image img = vga::cells_image({row, 3, 1}, {16, false, vga::Blink::kVisible});
    std::string path = temp_path("cellpng_roundtrip.png");
    write_png(img, path);
    PngPixels back = read_png_pixels(path);
    // These must stop the test on a mismatch, because at() does not check its coordinates.
    ASSERT_EQ(back.width, 24);
    ASSERT_EQ(back.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(back.at(x, y), img.pixel(x, y));
    std::filesystem::remove(path);
    EXPECT_THROW(write_png(img, "/nonexistent-dir/x.png"), std::runtime_error);
}

TEST(ScreenPng, IsTheVgaPictureWithTheCursor) {
    for (int rows : {25, 50}) {
        con::Screen s;
        s.set_mode(con::mode_of_rows(rows));
        // Fills the whole buffer whatever the row count. Both bytes wrap at 256, and since 7 is
        // odd, 256 cells in a row take every attribute once: cell 37 gets 259 - 256 = 3.
        for (size_t i = 0; i < sizeof s.cells / 2; ++i) {
            s.cells[i * 2] = static_cast<uint8_t>(i);
            s.cells[i * 2 + 1] = static_cast<uint8_t>(i * 7);
        }
        s.cursor_x = 5;
        s.cursor_y = 3;
        s.cursor_type = con::kCursorSolid;
        const std::string path = temp_path("screen.png");
        write_screen_png(s, path);
        PngPixels back = read_png_pixels(path);
        std::filesystem::remove(path);
        vga::Image want = vga::picture(s, {});
        // The size is the same for 25 and 50 rows.
        ASSERT_EQ(back.width, vga::kPictureWidth);
        ASSERT_EQ(back.height, vga::kPictureHeight);
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x)
                ASSERT_EQ(back.at(x, y), want.pixel(x, y)) << rows << " rows at " << x << "," << y;
    }
}

} // namespace
