// The viewer on the headless display: what every frame shows for a script of
// key bytes, and the closing screen after Esc.
#include "backend.h"
#include "console.h"
#include "headless.h"
#include "relinfo.h"
#include "relinfo_screens.h"
#include "png_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using headless::ext;
using headless::text;
using Bytes = std::vector<unsigned char>;

const int kLastTop = 145;

Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes times(int n, const Bytes &b) {
    Bytes out;
    for (int i = 0; i < n; ++i)
        out = out + b;
    return out;
}

// Row `row` (from 1) of an 80-column cell image.
const unsigned char *image_row(const unsigned char *image, int row) {
    return image + con::cell_offset(80, 1, row);
}

bool rows_equal(const con::Screen &s, int screen_row, const unsigned char *row) {
    return std::memcmp(&s.cells[con::cell_offset(80, 1, screen_row)], row, con::row_bytes(80)) == 0;
}

// The body row shown first in the window, or -1 when the window is no body view.
int window_top(const con::Screen &s) {
    int found = -1;
    for (int top = 0; top <= kLastTop; ++top) {
        bool all = true;
        for (int r = 0; r < 16 && all; ++r)
            all = rows_equal(s, 8 + r, image_row(BODY, top + r + 1));
        if (all) {
            EXPECT_EQ(found, -1) << "two body views look the same";
            found = top;
        }
    }
    return found;
}

void expect_frame_rows(const con::Screen &s) {
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(rows_equal(s, r, image_row(HEADER, r))) << "header row " << r;
    EXPECT_TRUE(rows_equal(s, 7, SEPARATOR));
    EXPECT_TRUE(rows_equal(s, 24, SEPARATOR));
    EXPECT_TRUE(rows_equal(s, 25, STATUS));
    EXPECT_EQ(s.cursor_type, _NOCURSOR);
}

struct ViewerRun {
    int status;
    con::Screen last; // the screen when the program ended
};

// Runs the viewer on `keys`. The console takes over standard output while a
// program runs; it is given back at once, so the test's own output cannot
// land on the screen under test.
ViewerRun run_viewer(const Bytes &keys, const headless::Options &o = {}) {
    headless::reset(o);
    headless::keys_at(0, keys);
    ViewerRun r;
    r.status = headless::run(relinfo_main);
    r.last = headless::screen();
    con::reset_core();
    return r;
}

// The window top of every frame shown while waiting for a key: the first
// before any key, then one per byte.
std::vector<int> tops_for(const Bytes &keys, int *status = nullptr) {
    ViewerRun r = run_viewer(keys);
    if (status) *status = r.status;
    std::vector<int> tops;
    for (const auto &f : headless::frames()) {
        expect_frame_rows(f.screen);
        tops.push_back(window_top(f.screen));
    }
    return tops;
}

struct Case {
    const char *what;
    Bytes keys;
    std::vector<int> tops; // the last ones, one per frame; earlier frames unchecked
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.what;
}

class Scrolling : public ::testing::TestWithParam<Case> {};

TEST_P(Scrolling, WindowFollowsTheKeyTable) {
    const Case &c = GetParam();
    int status = 0;
    std::vector<int> tops = tops_for(c.keys, &status);
    EXPECT_EQ(status, -1) << "no Esc: still waiting when the keys ran out";
    ASSERT_EQ(tops.size(), c.keys.size() + 1) << "one redraw per key byte";
    EXPECT_EQ(tops.front(), 0);
    std::vector<int> tail(tops.end() - static_cast<long>(c.tops.size()), tops.end());
    EXPECT_EQ(tail, c.tops);
}

const Bytes kUp = ext(pckeys::kUp), kDown = ext(pckeys::kDown), kPgUp = ext(pckeys::kPgUp),
            kPgDn = ext(pckeys::kPgDn), kHome = ext(pckeys::kHome), kEnd = ext(pckeys::kEnd);

INSTANTIATE_TEST_SUITE_P(
    Keys, Scrolling,
    ::testing::Values(
        Case{"up at the top stays, both bytes redraw", kUp, {0, 0, 0}},
        Case{"down twice", kDown + kDown, {0, 1, 1, 2}},
        Case{"down at the end stays", kEnd + kDown, {145, 145, 145}},
        Case{"page up from 15 by the subtraction", kPgDn + kPgUp, {15, 15, 0}},
        Case{"page up from 16 gives 1", kPgDn + kDown + kPgUp, {16, 16, 1}},
        Case{"page up from 3 by the clamp", times(3, kDown) + kPgUp, {3, 3, 0}},
        Case{"page down from 130 by the addition", kEnd + times(15, kUp) + kPgDn, {130, 130, 145}},
        Case{"page down from 129 gives 144", kEnd + times(16, kUp) + kPgDn, {129, 129, 144}},
        Case{"page down from 140 by the clamp", kEnd + times(5, kUp) + kPgDn, {140, 140, 145}},
        Case{"nine page downs, then a tenth",
             times(10, kPgDn),
             {0,  0,  15, 15,  30,  30,  45,  45,  60,  60, 75,
              75, 90, 90, 105, 105, 120, 120, 135, 135, 145}},
        Case{
            "ten page ups from the end",
            kEnd + times(10, kPgUp),
            {145, 130, 130, 115, 115, 100, 100, 85, 85, 70, 70, 55, 55, 40, 40, 25, 25, 10, 10, 0}},
        Case{"end then up", kEnd + kUp, {145, 145, 144}},
        Case{"home then page down", kEnd + kHome + kPgDn, {0, 0, 15}},
        Case{"capital letters are the scan codes", text("PPPH"), {1, 2, 3, 2}},
        Case{"Q and I page", text("QQI"), {15, 30, 15}},
        Case{"O ends, G goes home", text("OG"), {145, 0}},
        Case{"lower-case letters do nothing", text("Phpiqgo"), {1, 1, 1, 1, 1, 1, 1}},
        Case{"an F-key's two bytes redraw the same window", kDown + ext(pckeys::kF1), {1, 1, 1}},
        Case{"Ctrl-C is an ordinary byte", kDown + Bytes{3}, {1, 1}}),
    [](const auto &info) {
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Viewer, NoOtherByteMovesTheWindow) {
    Bytes keys = text("P"); // top 1, so that moves either way would show
    for (int b = 0; b < 256; ++b)
        if (b != 27 && b != 71 && b != 72 && b != 73 && b != 79 && b != 80 && b != 81)
            keys.push_back(static_cast<unsigned char>(b));
    std::vector<int> tops = tops_for(keys);
    ASSERT_EQ(tops.size(), keys.size() + 1);
    for (size_t i = 1; i < tops.size(); ++i)
        ASSERT_EQ(tops[i], 1) << "after byte " << int(keys[i - 1]);
}

TEST(Viewer, FirstFrameShowsTheStartOfTheBody) {
    ASSERT_EQ(run_viewer({27}).status, 0);
    ASSERT_FALSE(headless::frames().empty());
    const con::Screen &first = headless::frames().front().screen;
    expect_frame_rows(first);
    EXPECT_EQ(window_top(first), 0);
    EXPECT_EQ(headless::frames().front().why, headless::Shown::kKeyWait)
        << "shown while waiting for the first key";
    // The window's last four rows: the news banner and the blank row below it.
    EXPECT_EQ(headless::row_text(first, 20).substr(0, 2), "==");
    EXPECT_NE(headless::row_text(first, 21).find("G R 0 U P   N E W S"), std::string::npos);
    EXPECT_EQ(headless::row_text(first, 23), std::string(80, ' '));
    qtx::tools::write_screen_png(first, SCREEN_PNG);
}

// End reaches the body's last row, and that row is text: the body holds no rows
// the window never shows, and does not end in blank rows End would scroll to.
TEST(Viewer, LastWindowEndsWithTheClosingLine) {
    const int body_rows = static_cast<int>(sizeof BODY / 160);
    run_viewer(text("O"));
    const con::Screen &s = headless::frames().back().screen;
    EXPECT_EQ(window_top(s), body_rows - 16);
    EXPECT_TRUE(rows_equal(s, 23, image_row(BODY, body_rows)));
    EXPECT_NE(headless::row_text(s, 23), std::string(80, ' '));
}

struct ExitCase {
    const char *what;
    headless::Options display;
    Bytes keys;
    int frames;
};

void PrintTo(const ExitCase &c, std::ostream *os) {
    *os << c.what;
}

class Exit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Exit, EscLeavesTheClosingImageAndTheCursorBelowIt) {
    const ExitCase &c = GetParam();
    ViewerRun run = run_viewer(c.keys, c.display);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(static_cast<int>(headless::frames().size()), c.frames) << "no redraw after Esc";
    const con::Screen &s = run.last;
    EXPECT_EQ(s.mode, c.display.mode) << "the viewer sets no mode";
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(rows_equal(s, r, image_row(CLOSING, r))) << "row " << r;
    // The clear used the console's attribute, which the viewer never sets.
    for (int r = 4; r <= s.rows; ++r)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(s.ch(x, r), ' ') << x << "," << r;
            ASSERT_EQ(s.attr(x, r), c.display.normal_attr & 0x7F) << x << "," << r;
        }
    EXPECT_EQ(s.cursor_x, 1);
    EXPECT_EQ(s.cursor_y, 4);
    EXPECT_EQ(s.cursor_type, _NORMALCURSOR);
    // Rows below 25 of a taller mode stayed blank throughout.
    for (const auto &f : headless::frames())
        for (int r = 26; r <= f.screen.rows; ++r)
            ASSERT_EQ(headless::row_text(f.screen, r), std::string(80, ' '));
}

headless::Options display(int mode, int attr) {
    headless::Options o;
    o.mode = mode;
    o.normal_attr = attr;
    o.cursor_x = 30;
    o.cursor_y = 12;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, Exit,
    ::testing::Values(
        ExitCase{"at once", display(C80, con::kNormalAttr), {27}, 1},
        ExitCase{"after scrolling", display(C80, 0x1E), kDown + kPgDn + Bytes{27}, 5},
        ExitCase{"Esc stops what follows", display(C80, con::kNormalAttr), Bytes{27} + kDown, 1},
        ExitCase{"in 80 x 50", display(C4350, con::kNormalAttr), kEnd + Bytes{27}, 3}));

} // namespace
