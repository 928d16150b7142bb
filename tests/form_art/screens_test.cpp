// Sizes of the pictures, and the fixed cells of the about screen, the
// farewell screen and the saved file's header and footer.
#include "form_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <string>

namespace form_art {
namespace {

// Attribute bytes as in PC text mode: the foreground in the low four bits, the background in the
// high four, here black.
constexpr unsigned char kLightGrey = 0x07, kWhite = 0x0F;

// Columns and rows count from 1 in the checks below. Width and height are stated here, apart from
// the arrays, so they must change together with the pictures.
const PictureView about{ABOUT, 80, 23}, end_screen{END, 80, 25};
const PictureView begin_app{BEGIN_APP, 80, 6}, end_app{END_APP, 80, 13};

// The cells from `column` on that spell `utf8`.
std::string text_at(const PictureView &pic, int column, int row, const std::string &utf8) {
    // The length in cells, not in UTF-8 bytes: "│" takes three bytes in the source but one cell on
    // the screen.
    const size_t n = cp437_bytes(utf8).size();
    std::vector<unsigned char> g;
    for (size_t i = 0; i < n; ++i)
        g.push_back(pic.at(column + static_cast<int>(i), row).glyph);
    return as_utf8(g);
}

// Looks at glyphs only; a blank with an unusual attribute still counts as blank.
bool blank_row(const PictureView &pic, int row) {
    for (int c = 1; c <= pic.width; ++c)
        if (pic.at(c, row).glyph != ' ') return false;
    return true;
}

TEST(PictureSizes, AsTheProgramDrawsThem) {
    EXPECT_EQ(sizeof GEN, 2560u);
    EXPECT_EQ(sizeof HQ_DIST, 2080u);
    EXPECT_EQ(sizeof COURIER, 1120u);
    EXPECT_EQ(sizeof COMPOSE, 1120u);
    EXPECT_EQ(sizeof ARTIST, 1120u);
    EXPECT_EQ(sizeof CODER, 1120u);
    EXPECT_EQ(sizeof SAVE_IT, 46u);
    // A cell takes two bytes, glyph and attribute, so the size must match the view above: 80 x 23
    // x 2 = 3680 here, 80 x 25 x 2 = 4000 for END.
    EXPECT_EQ(sizeof ABOUT, 3680u);
    EXPECT_EQ(sizeof END, 4000u);
    EXPECT_EQ(sizeof BEGIN_APP, 960u);
    EXPECT_EQ(sizeof END_APP, 2080u);
}

// Control bytes would turn into line breaks or worse in the saved file.
TEST(PictureSizes, NoGlyphBelowBlank) {
    for (const PictureView &pic : {about, end_screen, begin_app, end_app})
        for (int r = 1; r <= pic.height; ++r)
            for (int c = 1; c <= pic.width; ++c)
                EXPECT_GE(pic.at(c, r).glyph, 32);
}

TEST(About, DateHeadingAndSignature) {
    EXPECT_EQ(text_at(about, 71, 1, "[27/11/95]"), "[27/11/95]");
    EXPECT_EQ(text_at(about, 34, 8, "AB0UT Qu0RTEX"), "AB0UT Qu0RTEX");
    // The colours of "AB0UT" in columns 34-38. Column 39 is the blank between the words, and
    // "Qu0RTEX" fills 40-46.
    const unsigned char heading[] = {kLightCyan, kLightCyan, kLightCyan, kCyan, kCyan};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(about.at(34 + i, 8).attr, heading[i]);
    for (int c = 40; c <= 46; ++c)
        EXPECT_EQ(about.at(c, 8).attr, kDarkGrey);
    EXPECT_EQ(about.at(80, 23).glyph, '>');
    // The signature ends at the right edge but its length is left open, so its start is searched
    // for. The search halts at column 1, where the check after it fails if there is no '<'.
    int left = 80;
    while (left > 1 && about.at(left, 23).glyph != '<')
        --left;
    EXPECT_EQ(about.at(left, 23).glyph, '<');
    for (int c = 1; c < left; ++c)
        EXPECT_EQ(about.at(c, 23).glyph, ' ');
}

// The heading stands between blank rows; below it, down to a blank row above the
// signature, only paragraphs of dark grey text from the left edge.
TEST(About, TextRowsLeftAlignedInDarkGreyBetweenBlankRows) {
    int heading = 1;
    while (heading < about.height && about.utf8(heading).find("AB0UT Qu0RTEX") == std::string::npos)
        ++heading;
    const int signature = about.height;
    // With the signature in row 23 the heading must be in row 20 or higher, so that the blank row
    // under it and the one above the signature are two different rows. A search that found nothing
    // ends at row 23 and stops the test here.
    ASSERT_LT(heading, signature - 2) << "the heading above the text";
    EXPECT_TRUE(blank_row(about, heading - 1));
    EXPECT_TRUE(blank_row(about, heading + 1));
    EXPECT_TRUE(blank_row(about, signature - 1));
    int text_rows = 0;
    for (int row = heading + 1; row < signature; ++row) {
        // Blank rows may part the paragraphs anywhere, so they are skipped; the count of text rows
        // then keeps an empty page from passing.
        if (blank_row(about, row)) continue;
        ++text_rows;
        EXPECT_NE(about.at(1, row).glyph, ' ') << "row " << row << " starts at the left edge";
        for (int c = 1; c <= about.width; ++c)
            if (about.at(c, row).glyph != ' ') {
                EXPECT_EQ(about.at(c, row).attr, kDarkGrey) << c << "," << row;
            }
    }
    EXPECT_GT(text_rows, 0);
}

TEST(About, LogoBetweenTextureAndRule) {
    // Row 1: only the logo's caps, lit, and the date.
    for (int c = 1; c <= 70; ++c) {
        const Cell cell = about.at(c, 1);
        // The logo's caps lie in columns 14-62. The loop ends at 70 because the date takes columns
        // 71-80.
        if (c < 14 || c > 62) {
            EXPECT_EQ(cell.glyph, ' ') << "column " << c;
        }
        if (cell.glyph == '_') {
            EXPECT_EQ(cell.attr, kLightCyan) << "column " << c;
        }
    }
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(about.at(1, row).glyph, ':') << "row " << row;
        EXPECT_EQ(about.at(80, row).glyph, ':') << "row " << row;
    }
    EXPECT_EQ(text_at(about, 47, 6, "[ZN]"), "[ZN]");
    for (int c : {1, 2, 80})
        EXPECT_EQ(about.at(c, 6).glyph, '=');
}

// The saved form's header: any logo, in white; the file keeps its glyphs only.
TEST(BeginApp, AWhiteLogo) {
    // Blank cells have an attribute too, so a wholly empty picture could pass the colour check;
    // counting the drawn glyphs rules that out.
    int drawn = 0;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 80; ++c) {
            EXPECT_EQ(begin_app.at(c, r).attr, kWhite) << c << "," << r;
            drawn += begin_app.at(c, r).glyph != ' ';
        }
    EXPECT_GT(drawn, 0);
}

struct Fixed {
    int column, row;
    const char *text;
};

TEST(EndApp, FrameOfBoxCharacters) {
    const Fixed frame[] = {
        {1, 1, "┌───···"},   {26, 1, "···───═══▌APPLY F0RM▐═══───···"},
        {74, 1, "···───┐"},  {1, 13, "└───···"},
        {37, 13, "·-÷≈÷-·"}, {74, 13, "···───┘"},
    };
    for (const Fixed &f : frame)
        EXPECT_EQ(text_at(end_app, f.column, f.row, f.text), f.text);
    // The cells next to each piece of the frame. The title is 30 cells long and starts in column
    // 26, so it ends in 55, and 25 and 56 must be blank.
    for (int c : {8, 25, 56, 73})
        EXPECT_EQ(end_app.at(c, 1).glyph, ' ') << "column " << c;
    for (int c : {8, 36, 44, 73})
        EXPECT_EQ(end_app.at(c, 13).glyph, ' ') << "column " << c;
    // One border, 78 line cells and the other border make 80, so the comparison covers the whole
    // row.
    const std::string rule = "│" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i)
            s += "─";
        return s;
    }() + "│";
    EXPECT_EQ(end_app.utf8(2), rule);
    EXPECT_EQ(end_app.utf8(12), rule);
    for (int r = 3; r <= 11; ++r) {
        EXPECT_EQ(text_at(end_app, 1, r, "│"), "│") << "row " << r;
        EXPECT_EQ(text_at(end_app, 80, r, "│"), "│") << "row " << r;
    }
    // Spacer rows inside the frame; columns 1 and 80 are left out because the border stands there.
    for (int r : {3, 8, 11})
        for (int c = 2; c <= 79; ++c)
            EXPECT_EQ(end_app.at(c, r).glyph, ' ') << c << "," << r;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 80; ++c)
            EXPECT_EQ(end_app.at(c, r).attr, kWhite);
}

TEST(EndApp, InstructionsInsideTheFrame) {
    const Fixed lines[] = {
        {3, 4, "THX F0R FiLLiNG 0UT THiS APPLY F0RM !"},
        {3, 5, "N0W RENAME THiS APPLY F0RM T0 \"yourname.QTX\" AND UPL0AD PRiVATE 0N "},
        {3, 7, "CALL BACK AFTER A FEW DAYS T0 SEE iF Y0U'RE WiTH QTX!"},
        {3, 9, "N0TE: D0N'T F0RGET T0 UPL0AD A PREVi0US RELEASE 0F Y0U WHEN Y0U APPLiED AS A"},
        {9, 10, "ARTiST,C0MP0SER 0R C0DER."},
    };
    for (const Fixed &f : lines)
        EXPECT_EQ(text_at(end_app, f.column, f.row, f.text), f.text);
    // The text of row 5 runs on to column 78, with one blank before the border in column 80.
    EXPECT_NE(end_app.at(78, 5).glyph, ' ');
    EXPECT_EQ(end_app.at(79, 5).glyph, ' ');
    EXPECT_EQ(end_app.at(3, 6).glyph, '(');
    EXPECT_EQ(end_app.at(4, 6).glyph, '+');
}

// Raw bytes of a cell range, blanks at the end dropped.
std::string cells(const PictureView &pic, int row, int from, int to) {
    // For a range of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the result
    // is an empty string.
    std::string s;
    for (int c = from; c <= to; ++c)
        s += static_cast<char>(pic.at(c, row).glyph);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The board named in the footer is the one the farewell screen lists as WHQ.
TEST(EndApp, NamesTheWorldHeadquarters) {
    // The sentence before the name is 67 cells long, its last blank included, so the name starts
    // in column 70 and has up to column 78. A change of that sentence moves the name and must be
    // made here too.
    const int name_from = 3 + static_cast<int>(cp437_bytes("N0W RENAME THiS APPLY F0RM T0 "
                                                           "\"yourname.QTX\" AND UPL0AD "
                                                           "PRiVATE 0N ")
                                                   .size());
    // Stops on the cell just before the first filler, which is the blank after the name; the name
    // itself ends one cell earlier.
    int listed_end = 1;
    while (end_screen.at(listed_end + 1, 9).glyph != kDot)
        ++listed_end;
    EXPECT_EQ(cells(end_app, 5, name_from, 78), cells(end_screen, 9, 1, listed_end - 1));
    // The number starts in column 4, after the '(', and runs to the closing bracket. The farewell
    // screen holds the same number in columns 26-41, padded with blanks that cells() drops.
    int close = 4;
    while (close < 80 && end_app.at(close, 6).glyph != ')')
        ++close;
    EXPECT_EQ(cells(end_app, 6, 4, close - 1), cells(end_screen, 9, 26, 41));
    EXPECT_EQ(text_at(end_app, close, 6, "), Qu0RTEX WHQ !"), "), Qu0RTEX WHQ !");
    EXPECT_EQ(text_at(end_screen, 76, 9, "[WHQ]"), "[WHQ]");
}

TEST(End, FirstCellBlankInLightGrey) {
    EXPECT_EQ(end_screen.at(1, 1).glyph, ' ');
    EXPECT_EQ(end_screen.at(1, 1).attr, kLightGrey);
}

// The program draws rows 1-23 and leaves the cursor at the end of row 23 while
// the music fades: that row holds nothing for the cursor to sit on, and the
// rows never drawn hold nothing that would be lost.
TEST(End, BlankFromTheCursorsRowDown) {
    const int cursor_row = 23;
    // Without this a shorter picture would give the loop no rows to check, and the test would
    // pass.
    ASSERT_GE(end_screen.height, cursor_row);
    for (int row = cursor_row; row <= end_screen.height; ++row)
        EXPECT_TRUE(blank_row(end_screen, row)) << "row " << row;
}

TEST(End, LogoInCyanWithLightSpecks) {
    for (int row = 1; row <= 6; ++row)
        for (int c = 1; c <= 80; ++c) {
            const Cell cell = end_screen.at(c, row);
            // These glyphs may stand anywhere in the six rows and in any colour; what remains must
            // keep to columns 7-73.
            if (cell.glyph == ' ' || cell.glyph == '=' || cell.glyph == 0xAC) continue;
            EXPECT_GE(c, 7) << "row " << row;
            EXPECT_LE(c, 73) << "row " << row;
            const bool speck = cell.glyph == '.' || cell.glyph == ':' || cell.glyph == 0xF8;
            EXPECT_EQ(cell.attr, speck ? kLightCyan : kCyan) << c << "," << row;
        }
}

TEST(End, BoardEntriesInTheirColumns) {
    for (int row = 9; row <= 17; ++row) {
        // The rows alternate in colour: 9 is light cyan, 10 cyan, 11 light cyan again.
        const unsigned char value = row % 2 ? kLightCyan : kCyan;
        // The name, a blank, then fillers up to column 22.
        int dot = 1;
        while (dot < 22 && end_screen.at(dot, row).glyph != kDot)
            ++dot;
        // The next checks read the two cells before the first filler, so it must be in column 3 or
        // later for both to lie on the screen.
        ASSERT_GT(dot, 2) << "row " << row;
        EXPECT_EQ(end_screen.at(dot - 1, row).glyph, ' ') << "row " << row;
        EXPECT_NE(end_screen.at(dot - 2, row).glyph, ' ') << "row " << row;
        for (int c = 1; c < dot - 1; ++c) {
            if (end_screen.at(c, row).glyph != ' ') {
                EXPECT_EQ(end_screen.at(c, row).attr, value) << c << "," << row;
            }
        }
        for (int c = dot; c <= 22; ++c) {
            EXPECT_EQ(end_screen.at(c, row).glyph, kDot) << c << "," << row;
            EXPECT_EQ(end_screen.at(c, row).attr, kDarkGrey) << c << "," << row;
        }
        EXPECT_EQ(end_screen.at(26, row).glyph, '+') << "row " << row;
        EXPECT_EQ(end_screen.at(26, row).attr, value);
        EXPECT_EQ(end_screen.at(42, row).glyph, '(');
        EXPECT_TRUE(end_screen.at(43, row).glyph >= '0' && end_screen.at(43, row).glyph <= '9');
        EXPECT_EQ(end_screen.at(43, row).attr, value);
        EXPECT_EQ(end_screen.at(44, row).glyph, ')');
        EXPECT_EQ(end_screen.at(42, row).attr, kDarkGrey);

        // The sysop's handle centred in columns 50-66, the odd cell to the right.
        int left = 50, right = 66;
        while (end_screen.at(left, row).glyph == kDot)
            ++left;
        while (end_screen.at(right, row).glyph == kDot)
            --right;
        EXPECT_EQ(end_screen.at(left, row).glyph, ' ');
        EXPECT_EQ(end_screen.at(right, row).glyph, ' ');
        // Fillers on either side of the handle. A handle of 6 with its two blanks takes 8 of the
        // 17 columns and leaves 9 fillers: left is 54 and right 61, which gives 4 before and 5
        // after.
        const int before = left - 50, after = 66 - right;
        EXPECT_TRUE(after == before || after == before + 1) << "row " << row;
        EXPECT_GT(before, 0);
        for (int i = left + 1; i < right; ++i)
            EXPECT_EQ(end_screen.at(i, row).attr, value);

        EXPECT_EQ(end_screen.at(80, row).glyph, ']');
        EXPECT_EQ(end_screen.at(80, row).attr, kDarkGrey);
        EXPECT_EQ(end_screen.at(79, row).attr, value);
    }
}

TEST(End, Credits) {
    // The opening text takes columns 1-11 and the closing one starts in 21, which leaves columns
    // 12-20 for the name between them.
    EXPECT_EQ(text_at(end_screen, 1, 20, "[C0DiNG·BY·"), "[C0DiNG·BY·");
    EXPECT_EQ(text_at(end_screen, 21, 20, "~QTX]"), "~QTX]");
    for (int c = 2; c <= 7; ++c)
        EXPECT_EQ(end_screen.at(c, 20).attr, kLightCyan);
    for (int c = 12; c <= 20; ++c)
        EXPECT_EQ(end_screen.at(c, 20).attr, kCyan);
    EXPECT_EQ(end_screen.at(80, 20).glyph, ']');
    // This credit is set against the right edge, so its start depends on the length of the name
    // and is looked for from the right.
    int open = 80;
    while (end_screen.at(open, 20).glyph != '[')
        --open;
    EXPECT_EQ(text_at(end_screen, open, 20, "[ANSi·BY·"), "[ANSi·BY·");
    for (int c = open + 1; c <= open + 4; ++c)
        EXPECT_EQ(end_screen.at(c, 20).attr, kLightCyan);
    // "[ANSi·BY·" is 9 cells long, so the name starts at open + 9. Fillers may occur within it but
    // blanks may not.
    for (int c = open + 9; c < 80; ++c) {
        const Cell cell = end_screen.at(c, 20);
        EXPECT_EQ(cell.attr, cell.glyph == kDot ? kDarkGrey : kCyan) << "column " << c;
        EXPECT_NE(cell.glyph, ' ');
    }
}

} // namespace
} // namespace form_art
