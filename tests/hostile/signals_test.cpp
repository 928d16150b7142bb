// Signals that end a process by default, sent at a menu, in a field and in
// the middle of a save: the terminal is left as a normal exit leaves it, no
// fresh file stays behind and the old form is whole. SIGPIPE and SIGXFSZ are
// ignored: the program goes on.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

const std::string OLD_FORM = "an older form";

enum class Place { Menu, Field, Save };

struct Case {
    int sig;
    Place place;
};

bool ignored(int sig) {
    return sig == SIGPIPE || sig == SIGXFSZ;
}

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// ThreadSanitizer cannot take a signal on a thread it has not set up yet: a
// thread the program starts unblocks signals in the C library before
// ThreadSanitizer's own start, and a SIGSEGV it takes there runs the handler
// at once, whose first instrumented instruction faults, so the process dies
// before the handler's first line. Its run sends the signal to the main
// thread, which is set up; other builds send it to the process, as a shell
// does.
void send(Terminal &t, int sig) {
    if (kThreadSanitizer && t.running())
        tgkill(t.pid(), t.pid(), sig);
    else
        t.kill(sig);
}

std::string name_of(const Case &c) {
    const char *place = c.place == Place::Menu    ? "AtMenu"
                        : c.place == Place::Field ? "InField"
                                                  : "DuringSave";
    return std::string(sigabbrev_np(c.sig)) + place;
}

void PrintTo(const Case &c, std::ostream *os) {
    *os << name_of(c);
}

class EndingSignal : public ::testing::TestWithParam<Case> {};

TEST_P(EndingSignal, LeavesTheTerminalAndTheFormsAsTheyShouldBe) {
    const Case c = GetParam();
    TempDir dir;
    dir.write("COURIER.QTX", OLD_FORM);
    Terminal t(50, 80);
    std::vector<std::string> argv = {APPLY_PROGRAM};
    if (c.place == Place::Save) {
        // The signal arrives when the fresh file is written and about to be
        // flushed to disk: the slowest moment of a save.
        std::string inject = "fsync:signal=" + std::string(sigabbrev_np(c.sig)) + ":when=1";
        argv = {"strace",      "-o", "/dev/null",        "-e",
                "trace=fsync", "-e", "inject=" + inject, APPLY_PROGRAM};
    }
    ASSERT_TRUE(t.spawn(argv, program_options(dir.path())));
    ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    std::string shown = MAIN_MENU;
    if (c.place == Place::Field) {
        t.send("\r\rZEP");
        ASSERT_TRUE(t.wait_for_text("ZEP" + DOT, kLimitMs)) << t.screen_text();
        shown = "ZEP" + DOT;
    }
    if (c.place == Place::Save) {
        t.send(COURIER_FORM_KEYS);
        ASSERT_TRUE(t.wait_for_text(SAVE_QUESTION, kLimitMs) && settled(t)) << t.screen_text();
        t.send("y");
        shown = "USR 28K8";
    } else {
        ASSERT_TRUE(settled(t));
        send(t, c.sig);
    }

    if (ignored(c.sig)) {
        // Nothing happens; the program takes the next key as before.
        if (c.place == Place::Save) {
            ASSERT_TRUE(t.wait_for_text(ROLE_MENU, kLimitMs)) << t.screen_text();
            EXPECT_EQ(dir.read("COURIER.QTX").size(), 3444u);
        } else {
            t.send(c.place == Place::Menu ? "\r" : "Q");
            std::string next = c.place == Place::Menu ? ROLE_MENU : "ZEPQ" + DOT;
            ASSERT_TRUE(t.wait_for_text(next, kLimitMs)) << t.screen_text();
            EXPECT_EQ(dir.read("COURIER.QTX"), OLD_FORM);
        }
        EXPECT_TRUE(t.running());
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
        return;
    }
    ASSERT_TRUE(t.wait_exit(kLimitMs)) << t.screen_text();
    EXPECT_EQ(t.term_signal(), c.sig);
    EXPECT_TRUE(restored_as_at_exit(t));
    EXPECT_TRUE(t.contains(shown)) << "the last screen stays, as at exit\n" << t.screen_text();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
    EXPECT_EQ(dir.read("COURIER.QTX"), OLD_FORM);
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM, SIGSEGV})
        for (Place p : {Place::Menu, Place::Field, Place::Save})
            cases.push_back({sig, p});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Apply, EndingSignal, ::testing::ValuesIn(all_cases()),
                         [](const auto &info) { return name_of(info.param); });

} // namespace
