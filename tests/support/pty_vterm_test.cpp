// The terminal harness itself: what a shell command writes must read back
// as cells, the emulator must answer a cursor query, and the modes the
// program leaves must be visible after it ended.
#include "pty_vterm.h"

#include <gtest/gtest.h>

#include <csignal>

using pty_vterm::Terminal;

TEST(PtyVterm, ReadsCellsColoursAndCursor) {
    Terminal t(5, 20);
    ASSERT_TRUE(t.spawn(
        {"sh", "-c",
         "printf '\\033[2;3H\\033[38;2;170;85;0;5mAb\\033[0m\\033[?25l\\303\\251'; sleep 5"}));
    ASSERT_TRUE(t.wait_for_text("Abé", 3000)) << t.screen_text();
    t.wait_quiet(50, 1000);
    pty_vterm::Cell c = t.cell(2, 3);
    EXPECT_EQ(c.ch, U'A');
    EXPECT_EQ(c.fg.rgb, 0xAA5500u);
    EXPECT_EQ(c.fg.index, -1);
    EXPECT_TRUE(c.blink);
    EXPECT_TRUE(t.cell(2, 5).fg.is_default);
    EXPECT_EQ(t.cursor_row(), 2);
    EXPECT_EQ(t.cursor_col(), 6);
    EXPECT_FALSE(t.cursor_visible());
    EXPECT_EQ(t.row_text(2), "  Abé               ");
    t.kill(SIGTERM);
    ASSERT_TRUE(t.wait_exit(3000));
    EXPECT_EQ(t.term_signal(), SIGTERM);
}

TEST(PtyVterm, AnswersCursorQueryAndKeepsModesAfterExit) {
    Terminal t(10, 40);
    t.feed_emulator("one\r\ntwo\r\n");
    // The program reads the reply in raw mode and prints it back as text.
    ASSERT_TRUE(t.spawn({"sh", "-c",
                         "stty raw -echo; printf '\\033[6n'; r=$(dd bs=1 count=6 2>/dev/null); "
                         "printf '%s' \"$r\" | od -c | head -1; exit 3"}));
    ASSERT_TRUE(t.wait_exit(3000));
    EXPECT_EQ(t.exit_code(), 3);
    EXPECT_TRUE(t.contains("[   3   ;   1   R")) << t.screen_text();
    termios m{};
    ASSERT_TRUE(t.modes(m));
    EXPECT_EQ(m.c_lflag & ECHO, 0u);
    EXPECT_NE(t.initial_modes().c_lflag & ECHO, 0u);
}

TEST(PtyVterm, ProgramThatCannotRunExits127) {
    Terminal t(5, 20);
    ASSERT_TRUE(t.spawn({"/nonexistent/program"}));
    ASSERT_TRUE(t.wait_exit(3000));
    EXPECT_EQ(t.exit_code(), 127);
}
