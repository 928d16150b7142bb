// The programs in a real window on an X display (Xvfb): the window's pixels
// must be the VGA picture of the screen the headless display shows for the
// same keys.
#include "backend.h"
#include "headless.h"
#include "relinfo.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace xsession;

// The screen the headless display shows after `keys`, as the window would
// draw it (the cursor hidden, blinking text in its visible phase).
vga::Image expected_relinfo(const std::vector<unsigned char> &keys) {
    headless::reset();
    headless::keys_at(0, keys);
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
    EXPECT_EQ(wait_for_picture(x.name(), expected_relinfo({}), 8000, "relinfo-first"), 0)
        << "first screen";
    ASSERT_TRUE(type_keys(x.name(), "Down Down Next"));
    EXPECT_EQ(wait_for_picture(x.name(), expected_relinfo({0, 0x50, 0, 0x50, 0, 0x51}), 4000,
                               "relinfo-keys"),
              0)
        << "after Down, Down, Page Down";
    ASSERT_TRUE(type_keys(x.name(), "Escape"));
    ASSERT_TRUE(p.wait_exit(4000));
    EXPECT_TRUE(WIFEXITED(p.status));
    EXPECT_EQ(WEXITSTATUS(p.status), 0);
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
