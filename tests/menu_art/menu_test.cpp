// The two menu pictures: the item rows, key help, blank rows and landscape
// strip of the main menu, and the item rows and key help of the role menu.
#include "menu_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace menu_art {
namespace {

// The views are addressed from 1. Mind the order of arguments: at and shows_nothing take the
// column first, while utf8 and the expect helpers below take the row first.
const PictureView main_menu{MAINMENU, 80, 50};
const PictureView role_menu{SUBMENU, 80, 50};
constexpr unsigned char kDot = 0xFA;

// Row 50: dark grey, with the key names in cyan.
std::vector<Cell> key_help(const std::string &ending) {
    // This part fills 68 columns, which leaves exactly 12 for the ending; expect_row stops on any
    // other total.
    const std::string text =
        "·[↑|↓]·SCR0LL UP|D0WN····[F1-F10]·CHANGE·MUSAK····[ENTER]·SELECT····" + ending;
    const auto glyphs = cp437_bytes(text);
    std::vector<Cell> row;
    row.reserve(glyphs.size());
    for (unsigned char g : glyphs)
        row.push_back({g, 0x08});
    // Colours the first match of the key at or after `from` and returns the index just past it.
    // Both texts are compared as code page bytes, one per column, so an index is also a cell of
    // the row.
    auto light = [&](const std::string &key, size_t from) {
        const auto k = cp437_bytes(key);
        for (size_t i = from; i + k.size() <= glyphs.size(); ++i)
            if (std::equal(k.begin(), k.end(), glyphs.begin() + static_cast<long>(i))) {
                for (size_t j = 0; j < k.size(); ++j)
                    row[i + j].attr = 0x03;
                return i + k.size();
            }
        // A missing key is reported without ending the test, and the unchanged start lets the
        // remaining keys still be found.
        ADD_FAILURE() << "no " << key << " in the key help";
        return from;
    };
    // The keys must be listed in the order they stand in the row, since each search starts where
    // the last one ended. F1 matches at index 26 and returns 28, so F10 is then found at 29.
    size_t at = 0;
    for (const char *key : {"↑", "↓", "F1", "F10", "ENTER", "ESC"})
        at = light(key, at);
    return row;
}

void expect_row(const PictureView &p, int row, const std::vector<Cell> &want) {
    // This guards want[c - 1] below. It leaves only this helper, so the calling test goes on.
    ASSERT_EQ(want.size(), 80u);
    for (int c = 1; c <= 80; ++c)
        EXPECT_EQ(p.at(c, row), want[c - 1])
            << "row " << row << ", column " << c << ": " << p.utf8(row, 1, 80);
}

// Compares glyph and attribute from `column` on, one cell per code page byte; every cell, dots
// included, must have attribute 0x08.
void expect_text(const PictureView &p, int row, int column, const std::string &utf8) {
    const auto glyphs = cp437_bytes(utf8);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const int c = column + static_cast<int>(i);
        EXPECT_EQ(p.at(c, row), (Cell{glyphs[i], 0x08}))
            << "row " << row << ", column " << c << ": "
            << p.utf8(row, column, column + int(glyphs.size()) - 1);
    }
}

TEST(MenuPictures, HaveTheirSizes) {
    EXPECT_EQ(sizeof MAINMENU, 8000u);
    EXPECT_EQ(sizeof SUBMENU, 8000u);
}

TEST(MainMenu, ItemRowsHoldTheThreeFramedItemsInTheDotField) {
    struct Item {
        int row, column;
        const char *text;
    };
    for (const Item &i :
         {Item{28, 36, "^[APPLY·F0R·Qu0RTEX]^"}, Item{30, 24, "^[iNF0·AB0UT·Qu0RTEX]^"},
          Item{32, 28, "^[EXiT·THE·REKRUiT-MASTA]^"}}) {
        expect_text(main_menu, i.row, i.column, i.text);
        // The width comes from the code page bytes because · takes two bytes in UTF-8. The first
        // item is 21 cells wide from column 36, so the dots around it are at columns 35 and 57.
        const int end = i.column + static_cast<int>(cp437_bytes(i.text).size());
        EXPECT_EQ(main_menu.at(i.column - 1, i.row), (Cell{kDot, 0x08})) << "row " << i.row;
        EXPECT_EQ(main_menu.at(end, i.row), (Cell{kDot, 0x08})) << "row " << i.row;
    }
}

TEST(MainMenu, FootRowsAreDotsAndKeyHelp) {
    expect_row(main_menu, 49, std::vector<Cell>(80, Cell{kDot, 0x08}));
    expect_row(main_menu, 50, key_help("[ESC]·EXiT··"));
}

TEST(MainMenu, TopRowAndRowsAboveTheLandscapeAreBlank) {
    for (int r : {1, 39, 40, 41, 42})
        for (int c = 1; c <= 80; ++c)
            EXPECT_TRUE(main_menu.shows_nothing(c, r)) << "row " << r << ", column " << c;
}

TEST(MainMenu, LandscapeIsBlueAcrossTheWidthWithTheTagAtTheRight) {
    const std::set<unsigned char> blues = {0x01, 0x19, 0x11};
    int deep_blue = 0;
    // Going column by column lets `any` demand at least one land cell in each of the 80 columns.
    for (int c = 1; c <= 80; ++c) {
        bool any = false;
        for (int r = 43; r <= 48; ++r) {
            // The tag's two cells are not blue; they are compared after the loop.
            if (r == 45 && c >= 79) continue;
            const Cell cell = main_menu.at(c, r);
            // A cell that shows nothing is passed over only with attribute 0x08. With any other
            // attribute it must be one of the blues, and it counts as land.
            if (main_menu.shows_nothing(c, r) && cell.attr == 0x08) continue;
            EXPECT_TRUE(blues.count(cell.attr))
                << "row " << r << ", column " << c << ": attribute " << int(cell.attr);
            any = true;
            deep_blue += cell.attr == 0x11;
        }
        EXPECT_TRUE(any) << "column " << c << " has no land";
    }
    EXPECT_EQ(deep_blue, 1);
    // Only the tag's glyphs are taken from the opening picture; the attribute expected here is
    // 0x08.
    const PictureView first{FIRST, 80, 25};
    EXPECT_EQ(main_menu.at(79, 45), (Cell{first.at(54, 17).glyph, 0x08}))
        << "the same artist's tag as the opening";
    EXPECT_EQ(main_menu.at(80, 45), (Cell{first.at(55, 17).glyph, 0x08}));
}

TEST(MainMenu, LogoBandIsCyanAndMagentaFromRow2To27) {
    const std::set<int> colours = {0, 3, 5, 11};
    std::set<int> seen;
    for (int r = 1; r <= 27; ++r)
        for (int c = 1; c <= 80; ++c) {
            const Cell cell = main_menu.at(c, r);
            // The rectangle from row 23 down, columns 13 to 67, is left out because the panel
            // begins there.
            if (main_menu.shows_nothing(c, r) || (r >= 23 && c >= 13 && c <= 67)) continue;
            EXPECT_TRUE(r >= 2 && c >= 3 && c <= 77) << "row " << r << ", column " << c;
            // Foreground and background are checked separately: 0x3B is colour 11 on colour 3, and
            // both are in the set.
            EXPECT_TRUE(colours.count(cell.attr & 0x0F) && colours.count(cell.attr >> 4))
                << "row " << r << ", column " << c << ": attribute " << int(cell.attr);
            seen.insert(cell.attr);
        }
    EXPECT_TRUE(seen.count(0x03) && seen.count(0x0B) && seen.count(0x3B) && seen.count(0x05));
    auto magenta_in = [&](int row, int from, int to) {
        for (int c = from; c <= to; ++c)
            if ((main_menu.at(c, row).attr & 0x0F) == 5 || (main_menu.at(c, row).attr >> 4) == 5)
                return true;
        return false;
    };
    EXPECT_TRUE(magenta_in(2, 1, 80)) << "tendrils rise to row 2";
    EXPECT_TRUE(magenta_in(27, 1, 12) && magenta_in(27, 68, 80))
        << "tendrils hang down both sides to row 27";
}

TEST(MainMenu, PanelOutlineIsCyanOverRows23To38) {
    // Cells that show nothing are not counted, since they can carry a cyan attribute without any
    // visible outline.
    auto cyan_cells = [&](int row) {
        int n = 0;
        for (int c = 1; c <= 80; ++c) {
            const unsigned char a = main_menu.at(c, row).attr;
            n += !main_menu.shows_nothing(c, row) && (a == 0x03 || a == 0x0B || a == 0x3B);
        }
        return n;
    };
    for (int r = 18; r <= 22; ++r)
        EXPECT_EQ(cyan_cells(r), 0) << "row " << r << " lies between the logo and the panel";
    for (int r = 23; r <= 38; ++r)
        EXPECT_GT(cyan_cells(r), 0) << "row " << r << " has no outline";
}

TEST(RoleMenu, ItemRowsHoldTheSixFramedItemsAndTheKeyHelpItsKeys) {
    struct Span {
        int row, left;
        const char *text;
    };
    // These texts include the dots around the items, so the neighbouring cells need no check of
    // their own as in the main menu.
    for (const Span &s : {Span{28, 35, "······^[C0URiER]^·····"},
                          Span{30, 22, "··^[C0MP0SER]^·^[ARTiST]^·^[C0DER]^··"},
                          Span{32, 22, "··^[HEADQUARTER]^··^[DiST·SiTE]^··"}})
        expect_text(role_menu, s.row, s.left, s.text);
    expect_row(role_menu, 50, key_help("[ESC]·MAiN··"));
}

} // namespace
} // namespace menu_art
