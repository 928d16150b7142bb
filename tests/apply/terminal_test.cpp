// The real program in an 80 x 50 pseudo-terminal, read back through a
// terminal emulator: what a user sees and the file a user gets.
#include "console.h"
#include "pty_vterm.h"
#include "saved_form.h"
#include "screens.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using pty_vterm::key;
using pty_vterm::program_options;
using pty_vterm::Terminal;

namespace {

const std::string kDot = "\xC2\xB7"; // the placeholder, as the terminal shows it
const char *kUp = "\x1b[A";
const char *kDown = "\x1b[B";

bool wait_without(Terminal &t, const std::string &text, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (t.contains(text)) {
        if (std::chrono::steady_clock::now() > end) return false;
        t.pump(50);
    }
    return true;
}

uint32_t fg(const Terminal &t, int row, int col) {
    return t.cell(row, col).fg.rgb;
}

long long ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t0)
        .count();
}

// The banner, a second later the opening picture, and a key typed at once
// that opens the menu only after the 1.5 s before the first song.
void open_the_main_menu(Terminal &t) {
    ASSERT_TRUE(t.wait_for_text("DOS/4GW Protected Mode Run-time  Version 1.97", 5000))
        << t.screen_text();
    auto banner = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", 5000)) << t.screen_text();
    long long to_picture = ms_since(banner);
    auto picture = std::chrono::steady_clock::now();
    EXPECT_FALSE(t.cursor_visible());
    t.send("x");
    ASSERT_TRUE(t.wait_for_text("APPLY" + kDot + "F0R" + kDot + "Qu0RTEX", 5000))
        << t.screen_text();
    long long to_menu = ms_since(picture);
    EXPECT_GE(to_picture, 900);
    EXPECT_LE(to_picture, 1600);
    // A picture seen late (a busy machine) takes that lateness off the pause.
    EXPECT_GE(to_menu + std::max(0LL, to_picture - 1000), 1400);
    EXPECT_LE(to_menu, 2500);
    std::cout << "banner to picture: " << to_picture << " ms, picture to menu: " << to_menu
              << " ms\n";
    t.wait_quiet(150, 2000);
}

using test_files::TempDir;

TEST(Terminal, OpeningMenusAboutAndExit) {
    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options()));
    open_the_main_menu(t);

    // Item 1 lit, item 2 plain; Down swaps them.
    uint32_t lit = fg(t, 28, 38), plain = fg(t, 30, 26);
    EXPECT_NE(lit, plain);
    key(t, kDown);
    EXPECT_EQ(fg(t, 28, 38), plain);
    EXPECT_EQ(fg(t, 30, 26), lit);
    key(t, kUp);
    EXPECT_EQ(fg(t, 28, 38), lit);

    key(t, "\r");
    ASSERT_TRUE(t.wait_for_text("^[C0URiER]^", 3000)) << t.screen_text();
    key(t, "\x1b");
    ASSERT_TRUE(wait_without(t, "C0URiER", 3000)) << t.screen_text();
    EXPECT_TRUE(t.contains("APPLY" + kDot + "F0R" + kDot + "Qu0RTEX"));

    key(t, kDown);
    key(t, "\r");
    ASSERT_TRUE(t.wait_for_text("AB0UT Qu0RTEX", 3000)) << t.screen_text();
    key(t, "a");
    ASSERT_TRUE(t.wait_for_text("APPLY" + kDot + "F0R" + kDot + "Qu0RTEX", 3000))
        << t.screen_text();
    EXPECT_EQ(fg(t, 28, 38), lit);

    auto asked = std::chrono::steady_clock::now();
    key(t, "\x1b");
    ASSERT_TRUE(t.wait_for_text("<Qu0RTEX HQ B0ARDS>", 3000)) << t.screen_text();
    ASSERT_TRUE(t.wait_exit(6000));
    long long took = ms_since(asked);
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_GE(took, 2400);
    std::cout << "farewell screen to exit: " << took << " ms\n";
    // The farewell stays; the console's cursor was at the end of row 23, so
    // the shell's prompt starts row 24, as under DOS.
    EXPECT_TRUE(t.contains("<Qu0RTEX HQ B0ARDS>"));
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.cursor_row(), 24);
    EXPECT_EQ(t.cursor_col(), 1);
}

TEST(Terminal, CourierFormFilledAndSaved) {
    TempDir dir;
    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options(dir.path())));
    open_the_main_menu(t);
    key(t, "\r");
    ASSERT_TRUE(t.wait_for_text("^[C0URiER]^", 3000));
    key(t, "\r");
    ASSERT_TRUE(t.wait_for_text("<:HANDLE:", 3000)) << t.screen_text();

    key(t, "ZEPHYR\r");
    EXPECT_TRUE(t.row_text(2).find("ZEPHYR" + kDot) != std::string::npos) << t.row_text(2);
    for (int i = 0; i < 7; ++i)
        key(t, "\r");
    key(t, "n");
    key(t, "USR 28K8\r");
    for (int i = 0; i < 4; ++i)
        key(t, "\r");
    key(t, "Y");
    ASSERT_TRUE(t.wait_for_text("SAVE APPLY F0RM (Y/N)?", 3000)) << t.screen_text();
    key(t, "y");
    ASSERT_TRUE(t.wait_for_text("^[C0URiER]^", 3000)) << t.screen_text();

    const std::string saved = dir.read("COURIER.QTX");
    ASSERT_EQ(saved.size(), 3444u);

    // Expected: the pictures' characters with the answers in place.
    std::vector<unsigned char> screen(GEN, GEN + rect_bytes(1, 1, 80, 16));
    screen.insert(screen.end(), COURIER, COURIER + sizeof COURIER);
    std::string want = saved_form(screen.data());
    auto answer = [&want](int col, int row, const std::string &text) {
        want.replace(static_cast<size_t>((6 + row - 1) * 82 + 2 + col - 1), text.size(), text);
    };
    answer(17, 2, "ZEPHYR");
    answer(27, 11, "N");
    answer(30, 17, "USR 28K8");
    answer(23, 22, "Y");
    EXPECT_TRUE(saved == want);

    key(t, "\x1b");
    key(t, "\x1b");
    ASSERT_TRUE(t.wait_exit(6000));
    EXPECT_EQ(t.exit_code(), 0);
    // Nothing else was written into the directory.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
}

} // namespace
