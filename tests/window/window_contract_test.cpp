// The console operations on the window display, as a person sees them: the
// picture in the window, the blink, the keys typed, a delay that keeps them
// and a key held down.
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace xsession;

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool wait_for_line(const std::string &path, const std::string &line, int timeout_ms) {
    for (int t = 0; t < timeout_ms; t += 20) {
        std::string s = slurp(path);
        if (("\n" + s).find("\n" + line + "\n") != std::string::npos) return true;
        usleep(20000);
    }
    return false;
}

std::vector<int> keys_reported(const std::string &report) {
    std::vector<int> keys;
    std::istringstream in(report);
    std::string word;
    while (in >> word)
        if (word == "key") {
            int k;
            in >> k;
            keys.push_back(k);
        }
    return keys;
}

con::Screen read_screen(const std::string &path) {
    std::string s = slurp(path);
    con::Screen screen;
    std::istringstream in(s);
    in >> screen.rows >> screen.cursor_x >> screen.cursor_y >> screen.cursor_type;
    size_t at = s.find('\n') + 1;
    memcpy(screen.cells, s.data() + at, static_cast<size_t>(screen.rows) * con::kCols * 2);
    screen.mode = con::mode_of_rows(screen.rows);
    return screen;
}

TEST(WindowContract, PictureBlinkKeysAndDelay) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    char tmpl[] = "/tmp/window-contract-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, report = dir + "/report";
    Program p;
    ASSERT_TRUE(p.start({PROBE_BINARY, report}, x.name()));

    // 80 x 25: the picture in each blink phase, the cursor blinking too.
    ASSERT_TRUE(wait_for_line(report, "ready 25", kLimitMs));
    con::Screen s25 = read_screen(dir + "/screen25.bin");
    EXPECT_EQ(s25.cursor_type, 2);
    std::vector<vga::Image> phases;
    for (bool text : {true, false})
        for (bool cursor : {true, false})
            phases.push_back(vga::picture(s25, {text, cursor}));
    EXPECT_TRUE(wait_for_each(x.name(), phases, kLimitMs))
        << "every phase of the blinking text and cursor shown";

    ASSERT_TRUE(type_keys(x.name(), "a eacute F1 Up Escape BackSpace"));
    ASSERT_TRUE(wait_for_line(report, "delay", kLimitMs));
    EXPECT_EQ(keys_reported(slurp(report)), (std::vector<int>{'a', 0x82, 0, 0x3B, 0, 0x48, 27, 8}));

    // Typed while the program is in a 1500 ms delay: kept for the next reads.
    ASSERT_TRUE(type_keys(x.name(), "x y"));
    ASSERT_TRUE(wait_for_line(report, "ready 50", kLimitMs));
    std::string r = slurp(report);
    long long delayed = 0;
    ASSERT_EQ(sscanf(r.c_str() + r.find("delayed"), "delayed %lld", &delayed), 1);
    // The display's clock counts whole milliseconds, so the wait may end up
    // to one short of the probe's finer clock.
    EXPECT_GE(delayed, 1499);
    std::vector<int> keys = keys_reported(r);
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(keys[8], 'x');
    EXPECT_EQ(keys[9], 'y');

    // 80 x 50, cursor hidden: 9 x 8 cells filling the same 720 x 400.
    con::Screen s50 = read_screen(dir + "/screen50.bin");
    EXPECT_EQ(
        wait_for_picture(x.name(), vga::picture(s50, {true, false}), kLimitMs, dir + "/screen50"),
        0);
    ASSERT_TRUE(type_keys(x.name(), "Return"));
    ASSERT_TRUE(wait_for_line(report, "hold", kLimitMs));
    EXPECT_EQ(keys_reported(slurp(report)).back(), 13);

    // Held for 1.2 s: the press, then after 500 ms about 10.9 repeats a second.
    std::string hold = "DISPLAY=" + x.name() + " xdotool keydown a sleep 1.2 keyup a key q";
    ASSERT_EQ(system(hold.c_str()), 0);
    ASSERT_TRUE(wait_for_line(report, "end", kLimitMs));
    r = slurp(report);
    int held = 0;
    ASSERT_EQ(sscanf(r.c_str() + r.find("held"), "held %d", &held), 1);
    EXPECT_GE(held, 7);
    EXPECT_LE(held, 11);
    ASSERT_TRUE(p.wait_exit(kLimitMs));
    EXPECT_EQ(WEXITSTATUS(p.status), 0);
    std::string cleanup = "rm -rf " + dir;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

} // namespace
