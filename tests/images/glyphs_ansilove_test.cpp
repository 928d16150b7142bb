// Every glyph as the VGA draws it: all 256 in both heights, in 9-dot and
// 8-dot cells, dot for dot as ansilove draws the same .BIN.
#include "ansilove.h"
#include "png_pixels.h"
#include "test_files.h"
#include "vga_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 80, kRows = 8, kGlyphsPerRow = 32;

// A glyph's cell: every other one of the first 64 columns, so that each has a
// blank beside it.
bool glyph_cell(int x) {
    return x < 2 * kGlyphsPerRow && x % 2 == 0;
}

// Every row in its own colours, so that a wrong colour or a glyph drawn into
// its neighbour's cell shows too.
std::vector<uint8_t> every_glyph() {
    std::vector<uint8_t> cells;
    for (int y = 0; y < kRows; ++y) {
        const auto attr = static_cast<uint8_t>(y << 4 | (15 - y));
        for (int x = 0; x < kColumns; ++x) {
            cells.push_back(glyph_cell(x) ? static_cast<uint8_t>(y * kGlyphsPerRow + x / 2) : ' ');
            cells.push_back(attr);
        }
    }
    return cells;
}

TEST(Glyphs, EveryGlyphIsDrawnAsAnsiloveDrawsIt) {
    if (!ansilove_found()) GTEST_SKIP() << "ansilove is not installed: no glyph compared";
    const test_files::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    const std::vector<uint8_t> cells = every_glyph();
    const std::string bin = (dir / "glyphs.bin").string(), png = (dir / "glyphs.png").string();
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char *>(cells.data()), static_cast<long>(cells.size()));
    for (int height : {16, 8})
        for (bool nine : {true, false}) {
            const int cell_width = nine ? 9 : 8;
            const std::string size = std::to_string(cell_width) + "x" + std::to_string(height);
            // 80x50 is ansilove's name for the 8x8 glyphs.
            const std::string options = std::string("-t bin -c 80") +
                                        (height == 8 ? " -f 80x50" : "") +
                                        (nine ? " -b 9" : " -b 8");
            ASSERT_TRUE(run_ansilove(options, bin, png)) << size;
            const PngPixels theirs = read_png_pixels(png);
            const vga::Image ours = vga::cells_image({cells.data(), kColumns, kRows},
                                                     {height, nine, vga::Blink::kVisible});
            ASSERT_EQ(theirs.width, ours.width) << size;
            ASSERT_EQ(theirs.height, ours.height) << size;
            int same_glyphs = 0, blanks_differing = 0;
            std::string differing;
            for (int cy = 0; cy < kRows; ++cy)
                for (int cx = 0; cx < kColumns; ++cx) {
                    bool same = true;
                    for (int y = cy * height; y < (cy + 1) * height; ++y)
                        for (int x = cx * cell_width; x < (cx + 1) * cell_width; ++x)
                            same &= theirs.at(x, y) == ours.pixel(x, y);
                    if (!glyph_cell(cx)) {
                        blanks_differing += !same;
                    } else if (same) {
                        ++same_glyphs;
                    } else {
                        char code[8];
                        snprintf(code, sizeof code, " 0x%02X", cy * kGlyphsPerRow + cx / 2);
                        differing += code;
                    }
                }
            EXPECT_EQ(same_glyphs, 256) << size << " cells, glyphs differing:" << differing;
            EXPECT_EQ(blanks_differing, 0) << size << " cells";
        }
}

} // namespace
