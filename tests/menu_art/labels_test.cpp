// Menu item labels: the normal one is the menu picture's own cells, so that
// drawing it takes the highlight away; the highlighted one differs only in
// colour, lit from its first letter (how far is the artist's).
#include "menu_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace menu_art {
namespace {

// One item in both states, with the place in the menu picture where its first cell lies; left and
// row count from 1. The text is UTF-8 and is turned into code page bytes before comparing.
struct Label {
    const char *name;
    const unsigned char *lit, *normal;
    size_t lit_size, normal_size;
    const unsigned char *menu;
    int left, row;
    const char *text;
};

// Fills the first five fields. The sizes must be taken here, from the arrays themselves: the
// struct keeps pointers, and sizeof would give a pointer's size.
#define LABEL(N) #N, N##H, N, sizeof N##H, sizeof N

const Label kLabels[] = {
    {LABEL(KEUZE1), MAINMENU, 38, 28, "APPLY·F0R·Qu0RTEX"},
    {LABEL(KEUZE2), MAINMENU, 26, 30, "iNF0·AB0UT·Qu0RTEX"},
    {LABEL(KEUZE3), MAINMENU, 30, 32, "EXiT·THE·REKRUiT-MASTA"},
    {LABEL(SUB1), SUBMENU, 43, 28, "C0URiER"},
    {LABEL(SUB2), SUBMENU, 26, 30, "C0MP0SER"},
    {LABEL(SUB3), SUBMENU, 39, 30, "ARTiST"},
    {LABEL(SUB4), SUBMENU, 50, 30, "C0DER"},
    {LABEL(SUB5), SUBMENU, 26, 32, "HEADQUARTER"},
    {LABEL(SUB6), SUBMENU, 43, 32, "DiST·SiTE"},
};

// GoogleTest finds this by the argument's namespace and prints the item's name in failures instead
// of the struct's raw bytes.
void PrintTo(const Label &l, std::ostream *os) {
    *os << l.name;
}

class MenuLabel : public testing::TestWithParam<Label> {};

TEST_P(MenuLabel, NormalIsTheMenuCellsAndLitDiffersOnlyInColour) {
    const Label &l = GetParam();
    const auto text = cp437_bytes(l.text);
    const int width = static_cast<int>(text.size());
    // Two bytes a cell. These stop the test, since the loop below would read past a shorter label.
    ASSERT_EQ(l.normal_size, text.size() * 2);
    ASSERT_EQ(l.lit_size, text.size() * 2);
    const PictureView menu{l.menu, 80, 50}, normal{l.normal, width, 1}, lit{l.lit, width, 1};

    std::vector<std::uint8_t> letters;
    for (int i = 0; i < width; ++i) {
        const int c = i + 1;
        EXPECT_EQ(normal.at(c, 1), menu.at(l.left + i, l.row)) << "column " << l.left + i;
        EXPECT_EQ(normal.at(c, 1), (Cell{text[i], 0x08})) << "cell " << c;
        EXPECT_EQ(lit.ch(c, 1), text[i]) << "cell " << c << " of " << l.text;
        // Dots and carets stay dark grey in the lit label, so only the remaining cells are
        // collected, in reading order. APPLY·F0R·Qu0RTEX has 17 cells and gives 15 attributes.
        if (text[i] != '^' && text[i] != 0xFA)
            letters.push_back(lit.attr(c, 1));
        else
            EXPECT_EQ(lit.attr(c, 1), 0x08) << "cell " << c << " of " << l.text;
    }
    EXPECT_TRUE(pictures::lit_from_first_letter(letters)) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Labels, MenuLabel, testing::ValuesIn(kLabels),
                         [](const testing::TestParamInfo<Label> &i) {
                             // Names each test after its item; GoogleTest needs these names to be
                             // unique and free of punctuation.
                             return std::string(i.param.name);
                         });

} // namespace
} // namespace menu_art
