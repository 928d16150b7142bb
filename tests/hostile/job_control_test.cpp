// Stopped from the shell and continued: while stopped the shell has its
// terminal back as after an exit; on return the program takes it again,
// draws its whole screen anew and the next key acts.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <termios.h>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

bool raw(const Terminal &t) {
    termios m{};
    return t.modes(m) && !(m.c_lflag & (ICANON | ECHO | ISIG));
}

struct Case {
    const char *program;
    int stop_signal;
};

class StopAndContinue : public ::testing::TestWithParam<Case> {};

TEST_P(StopAndContinue, ShellGetsTheTerminalThenTheProgramTakesItBack) {
    const Case c = GetParam();
    const bool relinfo = std::strcmp(c.program, RELINFO_PROGRAM) == 0;
    TempDir dir;
    Terminal t(50, 80);
    pty_vterm::Options o = program_options(dir.path());
    o.job_control = true;
    ASSERT_TRUE(t.spawn({c.program}, o));
    if (relinfo) {
        ASSERT_TRUE(t.wait_for_text("SCR0LL", 5000)) << t.screen_text();
        t.wait_quiet(100, 2000);
    } else {
        ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    }
    const std::string before = t.screen_text();

    t.kill(c.stop_signal);
    ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }, 3000));
    t.pump(50);
    EXPECT_TRUE(restored_as_at_exit(t));
    // The shell writes its own lines meanwhile.
    t.feed_emulator("\x1b[2J\x1b[H[1]+  Stopped\r\n$ fg\r\n");

    t.kill(SIGCONT);
    ASSERT_TRUE(t.wait_until([&] { return t.screen_text() == before; }, 3000)) << t.screen_text();
    EXPECT_TRUE(raw(t));
    EXPECT_FALSE(t.cursor_visible());

    if (relinfo) {
        t.send("\x1b[6~"); // Page Down
        ASSERT_TRUE(t.wait_until([&] { return t.screen_text() != before; }, 3000));
        EXPECT_EQ(t.row_text(1), std::string(before, 0, before.find('\n')));
    } else {
        t.send("\r");
        ASSERT_TRUE(t.wait_for_text(ROLE_MENU, 3000)) << t.screen_text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StopAndContinue,
    ::testing::Values(Case{RELINFO_PROGRAM, SIGTSTP}, Case{RELINFO_PROGRAM, SIGTTIN},
                      Case{RELINFO_PROGRAM, SIGTTOU}, Case{APPLY_PROGRAM, SIGTSTP}),
    [](const auto &info) {
        return std::string(std::strcmp(info.param.program, RELINFO_PROGRAM) ? "apply" : "relinfo") +
               sigabbrev_np(info.param.stop_signal);
    });

} // namespace
