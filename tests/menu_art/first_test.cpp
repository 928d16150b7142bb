// The opening picture: its fixed rows, the signature tag, and the figure kept
// to its area and colours around a solid light cyan centre.
#include "menu_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <set>

namespace menu_art {
namespace {

// Columns and rows count from 1 in this view, unlike the array below it: 80 x 25 cells of two
// bytes make the 4000 bytes checked below.
const PictureView first{FIRST, 80, 25};
// An empty cell is a space in dark grey. The attribute counts too, so a space left in another
// colour is not blank here.
constexpr Cell kBlank{' ', 0x08};

// The tag lies inside the figure's area but is dark grey, which is none of the figure's colours,
// so the colour check has to pass over it.
bool in_tag(int column, int row) {
    return row == 17 && column >= 53 && column <= 56;
}

TEST(FirstPicture, HasItsSize) {
    EXPECT_EQ(sizeof FIRST, 4000u);
}

TEST(FirstPicture, TitleRowIsMagentaTextOnBlankRow) {
    // The 36 characters start at column 23 and end at 23 + 36 - 1 = 58, which leaves 22 blank
    // cells on either side.
    const auto title = cp437_bytes("[ENTERING THE Qu0RTEX REKRUiT-MASTA]");
    ASSERT_EQ(title.size(), 36u);
    for (int c = 1; c <= 80; ++c) {
        const Cell want = c >= 23 && c <= 58 ? Cell{title[c - 23], 0x05} : kBlank;
        EXPECT_EQ(first.at(c, 25), want) << "row 25, column " << c;
        EXPECT_EQ(first.at(c, 24), kBlank) << "row 24, column " << c;
    }
}

TEST(FirstPicture, SignatureTagIsTwoLettersInBracketsInDarkGrey) {
    EXPECT_EQ(first.at(53, 17), (Cell{'[', 0x08}));
    EXPECT_EQ(first.at(56, 17), (Cell{']', 0x08}));
    for (int c : {54, 55}) {
        EXPECT_TRUE(first.at(c, 17).glyph >= 'A' && first.at(c, 17).glyph <= 'Z')
            << first.utf8(17, 53, 56);
        EXPECT_EQ(first.at(c, 17).attr, 0x08);
    }
}

TEST(FirstPicture, FigureStaysInsideColumns16To66) {
    for (int r = 1; r <= 23; ++r)
        for (int c = 1; c <= 80; ++c)
            if (c < 16 || c > 66) {
                EXPECT_EQ(first.at(c, r), kBlank) << "row " << r << ", column " << c;
            }
}

TEST(FirstPicture, FigureIsBlocksAndShadesInItsFourColours) {
    // The space is allowed because a cell can show its background alone, as long as its attribute
    // is one of the four.
    const std::set<unsigned char> glyphs = {' ', 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    const std::set<unsigned char> attrs = {0x0D, 0x5D, 0x7D, 0x0B};
    std::set<unsigned char> seen;
    for (int r = 1; r <= 23; ++r)
        for (int c = 16; c <= 66; ++c) {
            const Cell cell = first.at(c, r);
            if (in_tag(c, r) || cell == kBlank) continue;
            EXPECT_TRUE(glyphs.count(cell.glyph))
                << "row " << r << ", column " << c << ": glyph " << int(cell.glyph);
            EXPECT_TRUE(attrs.count(cell.attr))
                << "row " << r << ", column " << c << ": attribute " << int(cell.attr);
            seen.insert(cell.attr);
        }
    // Equality works both ways: no foreign colour was seen, and none of the four is missing.
    EXPECT_EQ(seen, attrs) << "outline, both highlight colours and the centre all appear";
}

TEST(FirstPicture, LightCyanCentreIsOneSolidMassOverRows7To16Columns22To58) {
    // Start values outside the picture, so that the first row with centre cells replaces all four.
    int top = 99, bottom = 0, left = 99, right = 0;
    for (int r = 1; r <= 23; ++r) {
        int first_col = 0, last_col = 0, count = 0;
        for (int c = 16; c <= 66; ++c) {
            const Cell cell = first.at(c, r);
            if (cell.attr != 0x0B) continue;
            EXPECT_TRUE(cell.glyph == 0xDB || cell.glyph == 0xDC || cell.glyph == 0xDF)
                << "no shading inside the centre, row " << r << ", column " << c;
            // Zero can mean "none yet" because columns count from 1.
            if (!first_col) first_col = c;
            last_col = c;
            ++count;
        }
        if (!count) continue;
        // Cells without a gap number exactly as many as the span they cover: a row from 22 to 58
        // must count 37.
        EXPECT_EQ(count, last_col - first_col + 1) << "gap in the centre on row " << r;
        top = std::min(top, r), bottom = std::max(bottom, r);
        left = std::min(left, first_col), right = std::max(right, last_col);
    }
    EXPECT_EQ(top, 7);
    EXPECT_EQ(bottom, 16);
    EXPECT_EQ(left, 22);
    EXPECT_EQ(right, 58);
    // The outer cells of the centre may be half blocks to round its edge; this inner rectangle
    // must be full blocks throughout.
    for (int r = 8; r <= 15; ++r)
        for (int c = 30; c <= 50; ++c)
            EXPECT_EQ(first.at(c, r), (Cell{0xDB, 0x0B})) << "row " << r << ", column " << c;
}

} // namespace
} // namespace menu_art
