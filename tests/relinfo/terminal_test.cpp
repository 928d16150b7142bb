// The real program in an 80 x 25 pseudo-terminal, read back through a
// terminal emulator: what a user sees from the first frame to the prompt.
#include "pty_vterm.h"
#include "picture_view.h"
#include "relinfo_screens.h"

#include <gtest/gtest.h>

using pty_vterm::Terminal;

using pictures::PictureView;

namespace {

// The row counts fix the scroll range: 161 body rows less the 16 of the window leave 145 as the
// largest top.
const PictureView header(HEADER, 80, 6), body(BODY, 80, 161), separator(SEPARATOR, 80, 1),
    status(STATUS, 80, 1), closing(CLOSING, 80, 3);

// Long enough for a loaded machine of two cores and the sanitizers' build.
constexpr int kLimitMs = 15000;

bool shows_window(const Terminal &t, int top) {
    for (int r = 0; r < 16; ++r)
        if (t.row_text(8 + r) != body.utf8(top + r + 1)) return false;
    return true;
}

// Types `bytes` and waits for the window to show the body from row `top` on.
::testing::AssertionResult scrolls_to(Terminal &t, const std::string &bytes, int top) {
    t.send(bytes);
    if (t.wait_until([&] { return shows_window(t, top); }, kLimitMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not at top " << top << ":\n" << t.screen_text();
}

TEST(Terminal, BrowseAndLeave) {
    Terminal t(25, 80);
    ASSERT_TRUE(t.spawn({RELINFO_BIN}, pty_vterm::program_options()));
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(25) == status.utf8(1) && shows_window(t, 0); },
                             kLimitMs))
        << t.screen_text();

    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(t.row_text(r), header.utf8(r)) << "row " << r;
    EXPECT_EQ(t.row_text(7), separator.utf8(1));
    EXPECT_EQ(t.row_text(24), separator.utf8(1));
    EXPECT_EQ(t.row_text(25), status.utf8(1));
    EXPECT_FALSE(t.cursor_visible());
    EXPECT_EQ(t.cell(25, 2).ch, U'\u2191');
    EXPECT_EQ(t.cell(25, 4).ch, U'\u2193');
    EXPECT_NE(t.cell(25, 2).fg.rgb, t.cell(25, 1).fg.rgb) << "arrows light magenta, brackets blue";
    EXPECT_EQ(t.cell(25, 2).fg.rgb, t.cell(25, 72).fg.rgb);

    EXPECT_TRUE(scrolls_to(t, "\x1b[B", 1));   // Down
    EXPECT_TRUE(scrolls_to(t, "\x1b[6~", 16)); // Page Down
    EXPECT_TRUE(scrolls_to(t, "O", 145));      // the End key's scan code as a letter
    // F1 does nothing: Page Up after it goes back 15 rows from the end.
    EXPECT_TRUE(scrolls_to(t, "\x1bOP\x1b[5~", 130));
    EXPECT_EQ(t.row_text(25), status.utf8(1)) << "the frame stays";

    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_code(), 0);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(t.row_text(r), closing.utf8(r)) << "row " << r;
    for (int r = 4; r <= 25; ++r)
        EXPECT_EQ(t.row_text(r), std::string(80, ' ')) << "row " << r;
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.cursor_row(), 4);
    EXPECT_EQ(t.cursor_col(), 1);
}

} // namespace
