// Terminals unlike the 80-column colour terminal the programs expect: one
// that cannot place the cursor, and one far larger than the PC screen.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

TEST(TerminalKinds, WithoutCursorAddressingItSaysSoAndEnds) {
    const struct {
        const char *term; // nullptr: unset
        const char *message;
    } cases[] = {
        {"dumb", "relinfo: this terminal (TERM=dumb) cannot place the cursor\n"},
        {nullptr, "relinfo: TERM is not set, so the terminal's kind is unknown\n"},
        {"", "relinfo: TERM is not set, so the terminal's kind is unknown\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(unset)");
        TempDir dir;
        Terminal t(25, 80);
        pty_vterm::Options o = program_options();
        o.env.push_back(c.term ? std::string("TERM=") + c.term : "TERM");
        o.stderr_path = dir.path() + "/err";
        ASSERT_TRUE(t.spawn({RELINFO_PROGRAM}, o));
        ASSERT_TRUE(t.wait_exit(kLimitMs));
        EXPECT_EQ(t.exit_code(), 1);
        EXPECT_EQ(dir.read("err"), c.message);
        EXPECT_EQ(t.output(), "") << "the terminal is left alone";
    }
}

// Every cell outside the top-left 80 x rows is blank.
::testing::AssertionResult nothing_beside_the_screen(const Terminal &t, int rows) {
    // Rows and columns count from 1. With rows at 25 on a 300-column terminal, row 25 is checked
    // from column 81 and row 26 from column 1.
    for (int y = 1; y <= t.rows(); ++y)
        for (int x = y <= rows ? 81 : 1; x <= t.cols(); ++x)
            if (t.cell(y, x).ch != U' ')
                return ::testing::AssertionFailure()
                       << "something at row " << y << ", column " << x;
    return ::testing::AssertionSuccess();
}

TEST(TerminalKinds, LargerTerminalShowsThePictureAloneAtTheTopLeft) {
    Terminal t(100, 300);
    std::string history;
    for (int i = 0; i < 100; ++i)
        history += std::string(299, static_cast<char>('a' + i % 26)) + "\r\n";
    t.feed_emulator(history);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options()));
    ASSERT_TRUE(t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", kLimitMs) && settled(t))
        << t.screen_text();
    EXPECT_TRUE(nothing_beside_the_screen(t, 25));
    t.send("x");
    ASSERT_TRUE(t.wait_for_text(MAIN_MENU, kLimitMs) && settled(t)) << t.screen_text();
    EXPECT_TRUE(nothing_beside_the_screen(t, 50));
    t.feed_emulator("\x1b[60;200Hstray text");
    t.resize(110, 320);
    // Both at once: a screen cleared for the redraw is also clean beside it.
    EXPECT_TRUE(t.wait_until(
        [&] { return bool(nothing_beside_the_screen(t, 50)) && t.contains(MAIN_MENU); }, kLimitMs))
        << t.screen_text();
}

} // namespace
