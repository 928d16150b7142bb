// The programs in a real window on an X display (Xvfb): the window's pixels
// must be the VGA picture of the screen the headless display shows for the
// same keys.
#include "backend.h"
#include "pty_vterm.h"
#include "headless.h"
#include "relinfo.h"
#include "test_files.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace xsession;

// The screen the headless display shows after `keys`, as the window would
// draw it (the cursor hidden, blinking text in its visible phase).
vga::Image expected_relinfo(std::initializer_list<pckeys::Key> keys) {
    headless::reset();
    for (pckeys::Key k : keys)
        headless::keys_at(0, headless::ext(k));
    headless::run(relinfo_main);
    con::Screen s = headless::screen();
    con::reset_core(); // gives standard output back to the test
    return vga::picture(s, {true, false});
}

TEST(WindowRun, RelinfoShowsItsScreenTakesKeysAndEnds) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    Program p;
    ASSERT_TRUE(p.start({RELINFO_BINARY}, x.name()));
    EXPECT_EQ(wait_for_picture(x.name(), expected_relinfo({}), kLimitMs, "relinfo-first"), 0)
        << "first screen";
    ASSERT_TRUE(type_keys(x.name(), "Down Down Next"));
    EXPECT_EQ(wait_for_picture(x.name(),
                               expected_relinfo({pckeys::kDown, pckeys::kDown, pckeys::kPgDn}),
                               kLimitMs, "relinfo-keys"),
              0)
        << "after Down, Down, Page Down";
    ASSERT_TRUE(type_keys(x.name(), "Escape"));
    ASSERT_TRUE(p.wait_exit(kLimitMs));
    EXPECT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0);
}

// Started from a desktop with standard descriptors closed: the window opens
// and works, the music thread included.
TEST(WindowRun, AnyStandardDescriptorClosed) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    auto closed_set = [](int mask) {
        std::vector<int> fds;
        for (int fd = 0; fd <= 2; ++fd)
            if (mask & (1 << fd)) fds.push_back(fd);
        return fds;
    };
    // The picture and the keys with standard error closed (apply </dev/null
    // 2>&-) and with all three closed; every combination with the music below.
    const vga::Image first = expected_relinfo({});
    for (int mask : {4, 7}) {
        SCOPED_TRACE("closed mask " + std::to_string(mask));
        Program p;
        p.closed = closed_set(mask);
        ASSERT_TRUE(p.start({RELINFO_BINARY}, x.name()));
        EXPECT_EQ(wait_for_picture(x.name(), first, kLimitMs, "relinfo-closed"), 0);
        ASSERT_TRUE(type_keys(x.name(), "Escape"));
        ASSERT_TRUE(p.wait_exit(kLimitMs));
        EXPECT_TRUE(WIFEXITED(p.status));
        EXPECT_EQ(WEXITSTATUS(p.status), 0);
    }
    Program apply[8];
    for (int mask = 0; mask < 8; ++mask) {
        apply[mask].closed = closed_set(mask);
        ASSERT_TRUE(apply[mask].start({APPLY_BINARY}, x.name()));
    }
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("apply, closed mask " + std::to_string(mask));
        // The opening picture, then its song: the music's thread loads its module.
        EXPECT_TRUE(wait_for_mapping(apply[mask].pid, "qtx-sound.so", kLimitMs));
        EXPECT_FALSE(apply[mask].wait_exit(0)) << "ended with status " << apply[mask].status;
        kill(apply[mask].pid, SIGTERM);
        ASSERT_TRUE(apply[mask].wait_exit(kLimitMs));
        EXPECT_TRUE(WIFSIGNALED(apply[mask].status) && WTERMSIG(apply[mask].status) == SIGTERM)
            << "status " << apply[mask].status;
    }
}

// The display's server ends under the running program: it says so and ends
// with status 1, never waiting on the dead connection.
TEST(WindowRun, EndsWhenTheDisplayGoesAway) {
    for (const char *program : {RELINFO_BINARY, APPLY_BINARY}) {
        SCOPED_TRACE(program);
        test_files::TempDir dir;
        XDisplay x;
        if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
        Program p;
        p.cwd = dir.path();
        p.error_file = dir.path() + "/stderr";
        ASSERT_TRUE(p.start({program}, x.name()));
        ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
        kill(x.pid(), SIGTERM);
        ASSERT_TRUE(p.wait_exit(kLimitMs)) << "still running without its display";
        EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 1) << "status " << p.status;
        EXPECT_NE(
            dir.read("stderr").find(": the connection to the display " + x.name() + " was lost\n"),
            std::string::npos)
            << dir.read("stderr");
    }
}

// A terminal that cannot show the picture, but a display in reach: the window.
TEST(WindowRun, DumbTerminalWithADisplayOpensTheWindow) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    pty_vterm::Terminal t(25, 80);
    pty_vterm::Options o;
    o.env = {"TERM=dumb", "DISPLAY=" + x.name(), "ASAN_OPTIONS=detect_leaks=0"};
    ASSERT_TRUE(t.spawn({RELINFO_BINARY}, o));
    EXPECT_EQ(wait_for_picture(x.name(), expected_relinfo({}), kLimitMs, "relinfo-dumb"), 0);
    ASSERT_TRUE(type_keys(x.name(), "Escape"));
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.output(), "") << "nothing written to the terminal";
}

TEST(WindowRun, WithoutTerminalOrDisplayTheProgramSaysSoAndEnds) {
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + RELINFO_BINARY +
                      " </dev/null 2>&1 >/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    int status = pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(std::string(buf, n).find("needs a terminal or a graphical display"),
              std::string::npos)
        << buf;
}

} // namespace
