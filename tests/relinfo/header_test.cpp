// The viewer's logo header: the logo inside columns 5-75, "=" rules and "%"
// texture on its flanks, and the colours of each.
#include "picture_view.h"
#include "relinfo_screens.h"

#include <gtest/gtest.h>

namespace {

using pictures::Cell;
using pictures::PictureView;

const PictureView header{HEADER, 80, 6};

// Foreground colours with the high nibble zero, so comparing a whole attribute byte also rules out
// background and blink.
constexpr unsigned char kBlue = 0x01, kLightBlue = 0x09, kLightMagenta = 0x0D, kWhite = 0x0F;

bool flank_glyph(unsigned char g) {
    return g == '=' || g == '%';
}

// First and last column of the logo on a row: the cells that are neither
// blank nor flank.
std::pair<int, int> logo_extent(int row) {
    // Columns count from 1, so 0 is free to mean that no logo cell was found; such a row gives {0,
    // 0} and fails the lower bound of 5 in the logo test.
    int first = 0, last = 0;
    for (int c = 1; c <= 80; ++c) {
        const unsigned char g = header.at(c, row).glyph;
        // Blank is the space alone here; a cell with glyph 0 or 0xFF would count as logo.
        if (g == ' ' || flank_glyph(g)) continue;
        if (!first) first = c;
        last = c;
    }
    return {first, last};
}

TEST(Header, Size) {
    // Two bytes a cell: 80 * 6 * 2.
    EXPECT_EQ(sizeof HEADER, 960u);
}

TEST(Header, LogoInsideItsColumnsInLightMagenta) {
    int bullets = 0, twos = 0;
    for (int r = 1; r <= 6; ++r) {
        const auto [first, last] = logo_extent(r);
        ASSERT_GE(first, 5) << "row " << r;
        ASSERT_LE(last, 75) << "row " << r;
        for (int c = first; c <= last; ++c) {
            const Cell cell = header.at(c, r);
            EXPECT_FALSE(flank_glyph(cell.glyph)) << "column " << c << ", row " << r;
            // Gaps inside the logo have a colour of their own, so the attribute is checked on
            // blank cells too.
            EXPECT_EQ(cell.attr, cell.glyph == ' ' ? kWhite : kLightMagenta)
                << "column " << c << ", row " << r;
            bullets += cell.glyph == 0xF9;
            twos += cell.glyph == 0xFD;
        }
    }
    EXPECT_EQ(bullets, 4);
    EXPECT_EQ(twos, 1);
}

TEST(Header, FirstRowHasOnlyTheLogo) {
    const auto [first, last] = logo_extent(1);
    for (int c = 1; c <= 80; ++c)
        if (c < first || c > last) {
            EXPECT_EQ(header.at(c, 1).glyph, ' ') << "column " << c;
        }
    for (int c = first; c <= last; ++c) {
        const unsigned char g = header.at(c, 1).glyph;
        EXPECT_TRUE(g == '_' || g == ' ') << "column " << c;
    }
}

struct Flank {
    int row;
    unsigned char glyph, attr;
    int gap; // blanks between flank and logo
};

class Flanks : public ::testing::TestWithParam<Flank> {};

TEST_P(Flanks, FillUpToTheLogo) {
    const Flank f = GetParam();
    const auto [first, last] = logo_extent(f.row);
    // With the logo in columns 6 to 73 and a gap of 1, the left flank ends in column 4 and the
    // right one starts in 75, which leaves 5 and 74 blank.
    const int left_end = first - 1 - f.gap, right_start = last + 1 + f.gap;
    for (int c = 1; c <= 80; ++c) {
        const Cell cell = header.at(c, f.row);
        if (c <= left_end || c >= right_start) {
            EXPECT_EQ(cell.glyph, f.glyph) << "column " << c;
            EXPECT_EQ(cell.attr, f.attr) << "column " << c;
        } else if (c < first || c > last) {
            EXPECT_EQ(cell.glyph, ' ') << "column " << c;
        }
    }
    // The left flank is 3 to 5 cells wide and the right one 5 to 7.
    EXPECT_GE(left_end, 3);
    EXPECT_LE(left_end, 5);
    EXPECT_GE(80 - right_start + 1, 5);
    EXPECT_LE(80 - right_start + 1, 7);
}

// Row 1 has no flank and is tested above. The row number makes the test names, row2 to row6, so a
// row may be listed once.
INSTANTIATE_TEST_SUITE_P(Rows, Flanks,
                         ::testing::Values(Flank{2, '=', kBlue, 0}, Flank{3, '%', kLightBlue, 1},
                                           Flank{4, '%', kLightBlue, 1},
                                           Flank{5, '%', kLightBlue, 1}, Flank{6, '=', kBlue, 0}),
                         [](const auto &info) { return "row" + std::to_string(info.param.row); });

TEST(Header, NoBackgroundNoBlink) {
    // Bits 4 to 6 of an attribute are the background and bit 7 is blink.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 80; ++c)
            EXPECT_EQ(header.at(c, r).attr & 0xF0, 0);
}

} // namespace
