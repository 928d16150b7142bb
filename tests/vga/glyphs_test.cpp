// The VGA glyphs: every code page 437 glyph present and of the right shape.
#include "cell.h"
#include "vga_glyphs.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

int ink(int h, unsigned char code) {
    int n = 0;
    for (int r = 0; r < h; ++r)
        n += std::popcount(static_cast<unsigned>(vga::glyph(h, code)[r]));
    return n;
}

class Font : public ::testing::TestWithParam<int> {};

TEST_P(Font, BlanksAreEmptyAndEveryOtherGlyphIsItsOwn) {
    const int h = GetParam();
    // What the console calls a blank glyph is exactly a glyph without a dot.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(con::blank_glyph(static_cast<uint8_t>(c)),
                  ink(h, static_cast<unsigned char>(c)) == 0)
            << "glyph " << c;
    for (int a = 0; a < 256; ++a) {
        if (con::blank_glyph(static_cast<uint8_t>(a))) continue;
        for (int b = a + 1; b < 256; ++b) {
            bool same = true;
            for (int r = 0; r < h; ++r)
                same &= vga::glyph(h, static_cast<unsigned char>(a))[r] ==
                        vga::glyph(h, static_cast<unsigned char>(b))[r];
            EXPECT_FALSE(same) << "glyphs " << a << " and " << b << " are identical";
        }
    }
}

TEST_P(Font, BlocksAndShadesHaveTheirShapes) {
    const int h = GetParam();
    auto g = [&](int c) { return vga::glyph(h, static_cast<unsigned char>(c)); };
    // The half blocks split the cell between them (the VGA's 8x16 split is 7 + 9 rows).
    for (int r = 0; r < h; ++r) {
        EXPECT_EQ(g(0xDB)[r], 0xFF);
        EXPECT_EQ(g(0xDC)[r] ^ g(0xDF)[r], 0xFF) << "row " << r;
        EXPECT_TRUE(g(0xDC)[r] == 0x00 || g(0xDC)[r] == 0xFF);
        EXPECT_EQ(g(0xDD)[r], 0xF0);
        EXPECT_EQ(g(0xDE)[r], 0x0F);
    }
    EXPECT_EQ(g(0xDF)[0], 0xFF);
    EXPECT_EQ(g(0xDC)[h - 1], 0xFF);
    EXPECT_NEAR(ink(h, 0xDC), 4 * h, 8);
    EXPECT_LT(ink(h, 0xB0), ink(h, 0xB1));
    EXPECT_LT(ink(h, 0xB1), ink(h, 0xB2));
    EXPECT_LT(ink(h, 0xB2), ink(h, 0xDB));
    // The single horizontal line runs the full width in one row.
    int full_rows = 0;
    for (int r = 0; r < h; ++r)
        full_rows += g(0xC4)[r] == 0xFF;
    EXPECT_EQ(full_rows, 1);
    // The arrows of the status row: their heads at opposite ends.
    auto widest = [&](int c) {
        int best = 0;
        for (int r = 1; r < h; ++r)
            if (std::popcount(static_cast<unsigned>(g(c)[r])) >
                std::popcount(static_cast<unsigned>(g(c)[best])))
                best = r;
        return best;
    };
    EXPECT_LT(widest(0x18), h / 2);
    EXPECT_GE(widest(0x19), h / 2);
}

INSTANTIATE_TEST_SUITE_P(Heights, Font, ::testing::Values(16, 8));

} // namespace
