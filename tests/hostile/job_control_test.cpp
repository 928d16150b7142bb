// Stopped from the shell and continued: while stopped the shell has its
// terminal back as after an exit; on return the program takes it again,
// draws its whole screen anew and the next key acts.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

bool raw(const Terminal &t) {
    termios m{};
    return t.modes(m) && !(m.c_lflag & (ICANON | ECHO | ISIG));
}

bool is_relinfo(const char *program) {
    return std::strcmp(program, RELINFO_PROGRAM) == 0;
}

// The program's first screen that takes keys: relinfo's text, apply's menu.
::testing::AssertionResult at_first_screen(Terminal &t, const char *program) {
    bool there =
        is_relinfo(program) ? t.wait_for_text("SCR0LL", kLimitMs) && settled(t) : open_main_menu(t);
    if (there) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << t.screen_text();
}

// A key acts on the screen `before`: relinfo scrolls its text under the
// header, apply's menu opens the roles.
::testing::AssertionResult next_key_acts(Terminal &t, const char *program,
                                         const std::string &before) {
    if (is_relinfo(program)) {
        t.send("\x1b[6~"); // Page Down
        if (!t.wait_until([&] { return t.screen_text() != before; }, kLimitMs))
            return ::testing::AssertionFailure() << "Page Down changed nothing";
        if (t.row_text(1) != std::string(before, 0, before.find('\n')))
            return ::testing::AssertionFailure() << "the header moved: " << t.screen_text();
        return ::testing::AssertionSuccess();
    }
    t.send("\r");
    if (t.wait_for_text(ROLE_MENU, kLimitMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << t.screen_text();
}

struct Case {
    const char *program;
    int stop_signal;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << (is_relinfo(c.program) ? "relinfo, " : "apply, ") << sigabbrev_np(c.stop_signal);
}

class StopAndContinue : public ::testing::TestWithParam<Case> {};

TEST_P(StopAndContinue, ShellGetsTheTerminalThenTheProgramTakesItBack) {
    const Case c = GetParam();
    TempDir dir;
    Terminal t(50, 80);
    pty_vterm::Options o = program_options(dir.path());
    o.job_control = true;
    ASSERT_TRUE(t.spawn({c.program}, o));
    ASSERT_TRUE(at_first_screen(t, c.program));
    const std::string before = t.screen_text();

    t.kill(c.stop_signal);
    ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }, kLimitMs));
    // What it wrote before it stopped is all there is to read.
    while (t.pump(0)) {
    }
    EXPECT_TRUE(restored_as_at_exit(t));
    // The shell writes its own lines meanwhile.
    t.feed_emulator("\x1b[2J\x1b[H[1]+  Stopped\r\n$ fg\r\n");

    t.kill(SIGCONT);
    ASSERT_TRUE(t.wait_until([&] { return t.screen_text() == before; }, kLimitMs))
        << t.screen_text();
    EXPECT_TRUE(raw(t));
    EXPECT_FALSE(t.cursor_visible());
    EXPECT_TRUE(next_key_acts(t, c.program, before));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StopAndContinue,
    ::testing::Values(Case{RELINFO_PROGRAM, SIGTSTP}, Case{RELINFO_PROGRAM, SIGTTIN},
                      Case{RELINFO_PROGRAM, SIGTTOU}, Case{APPLY_PROGRAM, SIGTSTP}),
    [](const auto &info) {
        return std::string(is_relinfo(info.param.program) ? "relinfo" : "apply") +
               sigabbrev_np(info.param.stop_signal);
    });

} // namespace

// The same under a real interactive shell, which resets the terminal's modes
// when a job stops and gives it back only with `fg`; the stop may be one the
// program cannot catch, and it may have been continued in the background first.
namespace {

struct ShellCase {
    const char *name;
    const char *program;
    int stop_signal;
    int background_continues; // SIGCONTs from outside before `fg`
};

pid_t foreground_job(const Terminal &t) {
    return tcgetpgrp(t.master_fd());
}

char process_state(pid_t pid) {
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return '?';
    char line[512] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const char *close_paren = std::strrchr(line, ')');
    return n > 0 && close_paren && close_paren[1] == ' ' ? close_paren[2] : '?';
}

void PrintTo(const ShellCase &c, std::ostream *os) {
    *os << c.name;
}

class UnderAShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(UnderAShell, FgRedrawsAtOnceInRawModeAndTheNextKeyActs) {
    const ShellCase c = GetParam();
    TempDir dir;
    Terminal t(50, 80);
    pty_vterm::Options o = program_options(dir.path());
    o.stderr_path.clear(); // the shell's prompt
    o.env.insert(o.env.end(), {"PS1=$ ", "HISTFILE=/dev/null"});
    ASSERT_TRUE(t.spawn({"bash", "--norc", "--noprofile", "-i"}, o));
    ASSERT_TRUE(t.wait_for_text("$ ", kLimitMs)) << t.screen_text();
    t.send(std::string(c.program) + " 2>/dev/null\r");
    ASSERT_TRUE(at_first_screen(t, c.program));
    const std::string before = t.screen_text();
    const pid_t job = foreground_job(t);
    ASSERT_GT(job, 0);
    ASSERT_NE(job, t.pid());

    ::kill(job, c.stop_signal);
    ASSERT_TRUE(t.wait_for_text("Stopped", kLimitMs)) << t.screen_text();
    for (int i = 0; i < c.background_continues; ++i) {
        ::kill(job, SIGCONT);
        if (i + 1 < c.background_continues) ::kill(job, SIGTSTP);
    }
    // The last word was a continue: no stop taken before it may stop the
    // program later, after the continue that `fg` sends, which comes at once.
    t.send("fg\r");
    ASSERT_TRUE(t.wait_until([&] { return t.screen_text() == before; }, kLimitMs))
        << t.screen_text();
    EXPECT_NE(process_state(job), 'T');
    EXPECT_EQ(foreground_job(t), job);
    EXPECT_TRUE(raw(t));
    EXPECT_TRUE(next_key_acts(t, c.program, before));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnderAShell,
    ::testing::Values(ShellCase{"relinfoStop", RELINFO_PROGRAM, SIGSTOP, 0},
                      ShellCase{"applyStop", APPLY_PROGRAM, SIGSTOP, 0},
                      ShellCase{"relinfoTstpContinuedBehind", RELINFO_PROGRAM, SIGTSTP, 1},
                      ShellCase{"applyTstpContinuedBehind", APPLY_PROGRAM, SIGTSTP, 1},
                      ShellCase{"relinfoStopContinuedBehind", RELINFO_PROGRAM, SIGSTOP, 1},
                      ShellCase{"relinfoTstpStorm", RELINFO_PROGRAM, SIGTSTP, 50},
                      ShellCase{"applyTstpStorm", APPLY_PROGRAM, SIGTSTP, 50}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
