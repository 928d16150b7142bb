// The console operations on the headless display.
#include "console.h"
#include "headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Runs the console calls against an in-memory display and checks the cells, attributes, cursor,
// clock and frames they leave. The display is shared state behind free functions, so the fixture
// resets it before each test, and a test that needs other start conditions resets it again with
// its own options before writing. Output goes in through cprintf, puttext or printf and is read
// back through S(), wherex, wherey and the headless helpers. Positions are 1-based, column first.
struct Fresh : ::testing::Test {
    void SetUp() override { headless::reset(); }
};

const con::Screen &S() {
    return headless::screen();
}

TEST_F(Fresh, StartsInThePresentModeWithTheCellAttributeUnderTheCursor) {
    headless::Options o;
    o.cursor_x = 5;
    o.cursor_y = 7;
    o.normal_attr = 0x9E; // blink bit is not part of the normal attribute
    headless::reset(o);
    cprintf("A");
    EXPECT_EQ(S().mode, C80);
    EXPECT_EQ(S().ch(5, 7), 'A');
    // 0x9E without bit 7 is 0x1E, so the background and foreground found under the cursor both
    // survive.
    EXPECT_EQ(S().attr(5, 7), 0x1E);
}

TEST_F(Fresh, TextmodeKeepsTheScreenInTheSameModeAndClearsOnASwitch) {
    cprintf("keep");
    gotoxy(10, 10);
    textmode(C80);
    EXPECT_EQ(S().ch(1, 1), 'k');
    EXPECT_EQ(wherex(), 10);

    textmode(C4350);
    EXPECT_EQ(S().rows, 50);
    EXPECT_EQ(S().ch(1, 1), ' ');
    gotoxy(3, 40);
    cprintf("x");
    textmode(C80);
    EXPECT_EQ(S().rows, 25);
    // Row 40 lies below the 25 visible rows, so this shows that the switch blanks the cells out of
    // sight too.
    EXPECT_EQ(S().ch(3, 40), ' ');
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            ASSERT_EQ(S().attr(x, y), con::kNormalAttr);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    EXPECT_EQ(S().cursor_type, _NORMALCURSOR);
}

TEST_F(Fresh, TextcolorKeepsTheBackgroundAndTextmodeRestoresTheNormalAttribute) {
    struct Case {
        int colour;
        int expect;
    } cases[] = {{11, 0x0B}, {0x8F, 0x8F}, {0x1F, 0x0F}, {0x100 | 3, 0x03}};
    // Only the low four bits and the blink bit 0x80 of the argument count. 0x1F gives 0x0F because
    // bit 4 belongs to the background, which stays 0, and 0x103 loses its high bit and gives 0x03.
    for (auto c : cases) {
        textmode(C80);
        textcolor(c.colour);
        gotoxy(1, 1);
        cprintf("z");
        EXPECT_EQ(S().attr(1, 1), c.expect) << c.colour;
    }
    textmode(C80);
    cprintf("n");
    // The last "z" left the cursor in column 2 and textmode to the same mode does not move it, so
    // "n" lands there.
    EXPECT_EQ(S().attr(2, 1), con::kNormalAttr);
}

TEST_F(Fresh, CprintfControlCodesWrapAndScroll) {
    struct Case {
        const char *name;
        int x, y;
        const char *text;
        // The length is given apart from the text because one case is a NUL byte, which strlen
        // would count as nothing.
        int len;
        int end_x, end_y;
    } cases[] = {
        {"plain", 1, 1, "ab", 2, 3, 1},
        {"backspace erases nothing", 5, 3, "a\b", 2, 5, 3},
        {"backspace at the left edge", 1, 3, "\b", 1, 1, 3},
        {"line feed keeps the column", 7, 3, "\n", 1, 7, 4},
        {"carriage return", 7, 3, "\r", 1, 1, 3},
        {"bell writes nothing", 7, 3, "\a", 1, 7, 3},
        {"column 80 wraps", 80, 3, "w", 1, 1, 4},
        {"a NUL byte is a character", 4, 4, "\0", 1, 5, 4},
    };
    for (auto c : cases) {
        headless::reset();
        gotoxy(c.x, c.y);
        std::string t(c.text, static_cast<size_t>(c.len));
        // "%s" would stop at the NUL and write nothing, so this case goes through "%c".
        if (c.len == 1 && c.text[0] == '\0')
            cprintf("%c", 0);
        else
            cprintf("%s", t.c_str());
        EXPECT_EQ(wherex(), c.end_x) << c.name;
        EXPECT_EQ(wherey(), c.end_y) << c.name;
    }
    // The loop checks only the cursor; from here the cells are checked too. The loop has already
    // rung the bell, so a count of 1 also needs reset() to start the count again.
    headless::reset();
    gotoxy(5, 3);
    cprintf("a\b");
    EXPECT_EQ(S().ch(5, 3), 'a');
    gotoxy(7, 3);
    cprintf("\a");
    EXPECT_EQ(S().ch(7, 3), ' ');
    EXPECT_EQ(headless::bells(), 1);
}

TEST_F(Fresh, WritingTheLastCellScrollsInABlankRowOfTheCurrentAttribute) {
    for (int mode : {C80, C4350}) {
        // Passing through the other mode forces a real switch, since textmode to the current mode
        // keeps the old cells.
        textmode(mode == C80 ? C4350 : C80);
        textmode(mode);
        int rows = S().rows;
        gotoxy(1, 1);
        cprintf("top");
        gotoxy(1, 2);
        cprintf("second");
        textcolor(0x0E);
        gotoxy(80, rows);
        cprintf("Z");
        // Writing column 80 of the last row moves everything up one: "top" is lost, "second"
        // becomes row 1 and "Z" ends on row rows - 1.
        EXPECT_EQ(headless::row_text(1).substr(0, 6), "second");
        EXPECT_EQ(S().ch(80, rows - 1), 'Z');
        EXPECT_EQ(S().ch(1, rows), ' ');
        EXPECT_EQ(S().attr(1, rows), 0x0E);
        EXPECT_EQ(wherex(), 1);
        EXPECT_EQ(wherey(), rows);
    }
}

TEST_F(Fresh, GotoxyOutsideTheScreenIsIgnored) {
    gotoxy(10, 10);
    // Each point is one step outside the 80 x 25 screen on a single side.
    for (auto p : std::vector<std::pair<int, int>>{{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
        gotoxy(p.first, p.second);
        EXPECT_EQ(wherex(), 10);
        EXPECT_EQ(wherey(), 10);
    }
    textmode(C4350);
    gotoxy(5, 50);
    EXPECT_EQ(wherey(), 50);
}

TEST_F(Fresh, PuttextAndGettextCopyRectanglesAndRefuseOnesOffTheScreen) {
    textmode(C4350);
    unsigned char img[3 * 2 * 2];
    for (int i = 0; i < 12; ++i)
        img[i] = static_cast<unsigned char>(i % 2 ? 0x1F : 'a' + i / 2);
    gotoxy(9, 9);
    // A colour unlike the picture's 0x1F, so the check below shows that puttext takes attributes
    // from the buffer.
    textcolor(4);
    // The rectangle ends in the screen's last cell, yet 'a' stays on row 49: puttext does not
    // scroll as cprintf does there.
    EXPECT_EQ(puttext(78, 49, 80, 50, img), 1);
    EXPECT_EQ(S().ch(78, 49), 'a');
    EXPECT_EQ(S().ch(80, 50), 'f');
    EXPECT_EQ(S().attr(79, 50), 0x1F);
    EXPECT_EQ(wherex(), 9); // cursor untouched
    unsigned char back[12] = {};
    EXPECT_EQ(gettext(78, 49, 80, 50, back), 1);
    EXPECT_EQ(0, memcmp(img, back, sizeof img));

    std::vector<unsigned char> big(rect_bytes(1, 1, 80, 51), 0xAA);
    struct Rect {
        int l, t, r, b;
    } bad[] = {{1, 1, 80, 51}, {0, 1, 5, 1}, {1, 1, 81, 1}, {5, 1, 4, 1}, {1, 5, 1, 4}};
    // One row too many, column 0, column 81, left past right, top past bottom. The 0xAA in big[0]
    // shows that a refused gettext leaves the buffer's start alone.
    for (auto r : bad) {
        EXPECT_EQ(gettext(r.l, r.t, r.r, r.b, big.data()), 0);
        EXPECT_EQ(big[0], 0xAA);
        EXPECT_EQ(puttext(r.l, r.t, r.r, r.b, big.data()), 0);
    }
}

TEST_F(Fresh, ClrscrUsesTheCurrentAttribute) {
    textcolor(0x0C);
    gotoxy(4, 4);
    clrscr();
    EXPECT_EQ(S().attr(80, 25), 0x0C);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(Fresh, GetchDeliversQueuedBytesInOrderAndDelayKeepsThem) {
    headless::keys_at(100, headless::ext(pckeys::kF1));
    headless::key_at(200, 'q');
    delay(1000);
    EXPECT_EQ(headless::now(), 1000);
    // An extended key arrives as two bytes, 0 and then its scan code. Both keys fell due during
    // the delay, so reading them does not move the clock.
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x3B);
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(headless::now(), 1000);
    headless::key_at(1500, 3); // Control-C is an ordinary byte
    // No key is waiting at 1000, so getch moves the clock on to 1500, when the next one is due.
    EXPECT_EQ(getch(), 3);
    EXPECT_EQ(headless::now(), 1500);
}

TEST_F(Fresh, ACursorTypeIsKeptAndAFrameIsShownAtEveryWait) {
    _setcursortype(_NOCURSOR);
    headless::key_at(0, 'a');
    getch();
    ASSERT_FALSE(headless::frames().empty());
    EXPECT_EQ(headless::frames().back().screen.cursor_type, _NOCURSOR);
    EXPECT_EQ(headless::frames().back().why, headless::Shown::kKeyWait);
    _setcursortype(_NORMALCURSOR);
    delay(5);
    EXPECT_EQ(headless::frames().back().why, headless::Shown::kDelay);
    EXPECT_EQ(headless::frames().back().screen.cursor_type, _NORMALCURSOR);
}

TEST_F(Fresh, StandardOutputIsTeletypedAtTheCursorWhenItIsTheDisplay) {
    headless::Options o;
    // "line one" goes on row 24 and its newline leads to row 25. The newline after "line two"
    // scrolls the screen, which leaves the lines on rows 23 and 24 and the cursor at the start of
    // row 25.
    o.cursor_y = 24;
    headless::reset(o);
    _setcursortype(_NOCURSOR);
    printf("line one\nline two\n");
    EXPECT_EQ(headless::row_text(23).substr(0, 8), "line one");
    EXPECT_EQ(headless::row_text(24).substr(0, 8), "line two");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
}

TEST_F(Fresh, StandardOutputGoesToItsFileWhenRedirected) {
    headless::Options o;
    o.stdout_is_display = false;
    headless::reset(o);
    textmode(C80);
    printf("banner\n");
    fflush(stdout);
    EXPECT_EQ(headless::redirected_stdout(), "banner\n");
    EXPECT_EQ(headless::row_text(1).substr(0, 6), "      ");
}

} // namespace
