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
#include <functional>
#include <sstream>
#include <string>
#include <thread>

using pty_vterm::program_options;
using pty_vterm::Terminal;

namespace {

const std::string kDot = "\xC2\xB7"; // the placeholder, as the terminal shows it
const char *kUp = "\x1b[A";
const char *kDown = "\x1b[B";
// Long enough for a loaded machine of two cores and the sanitizers' build.
constexpr int kLimitMs = 15000;

uint32_t fg(const Terminal &t, int row, int col) {
    return t.cell(row, col).fg.rgb;
}

long long ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t0)
        .count();
}

// The item at row 28 lit, the one at row 30 plain: the menu's last frame.
bool first_item_lit(const Terminal &t) {
    return t.contains("APPLY" + kDot + "F0R" + kDot + "Qu0RTEX") && fg(t, 28, 38) != fg(t, 30, 26);
}

// The banner, a second later the opening picture, and a key typed at once
// that opens the menu only after the 1.5 s before the first song. The pauses
// are checked from below only: a busy machine may show anything later.
void open_the_main_menu(Terminal &t) {
    ASSERT_TRUE(t.wait_for_text("DOS/4GW Protected Mode Run-time  Version 1.97", kLimitMs))
        << t.screen_text();
    auto banner = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", kLimitMs))
        << t.screen_text();
    long long to_picture = ms_since(banner);
    auto picture = std::chrono::steady_clock::now();
    EXPECT_FALSE(t.cursor_visible());
    t.send("x");
    ASSERT_TRUE(t.wait_until([&] { return first_item_lit(t); }, kLimitMs)) << t.screen_text();
    long long to_menu = ms_since(picture);
    EXPECT_GE(to_picture, 900);
    // A picture seen late takes that lateness off the pause.
    EXPECT_GE(to_menu + std::max(0LL, to_picture - 1000), 1400);
    std::cout << "banner to picture: " << to_picture << " ms, picture to menu: " << to_menu
              << " ms\n";
}

// Types `bytes` and waits until `shown` holds.
::testing::AssertionResult press(Terminal &t, const std::string &bytes,
                                 const std::function<bool()> &shown) {
    t.send(bytes);
    if (t.wait_until(shown, kLimitMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << ::testing::PrintToString(bytes) << ":\n"
                                         << t.screen_text();
}

using test_files::TempDir;

TEST(Terminal, OpeningMenusAboutAndExit) {
    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options()));
    open_the_main_menu(t);

    // Item 1 lit, item 2 plain; Down swaps them.
    uint32_t lit = fg(t, 28, 38), plain = fg(t, 30, 26);
    ASSERT_TRUE(press(t, kDown, [&] { return fg(t, 28, 38) == plain && fg(t, 30, 26) == lit; }));
    ASSERT_TRUE(press(t, kUp, [&] { return fg(t, 28, 38) == lit; }));

    ASSERT_TRUE(press(t, "\r", [&] { return t.contains("^[C0URiER]^"); }));
    ASSERT_TRUE(press(t, "\x1b", [&] { return !t.contains("C0URiER"); }));
    EXPECT_TRUE(t.contains("APPLY" + kDot + "F0R" + kDot + "Qu0RTEX"));

    ASSERT_TRUE(press(t, std::string(kDown) + "\r", [&] { return t.contains("AB0UT Qu0RTEX"); }));
    ASSERT_TRUE(press(t, "a", [&] { return first_item_lit(t); }));
    EXPECT_EQ(fg(t, 28, 38), lit);

    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(press(t, "\x1b", [&] { return t.contains("<Qu0RTEX HQ B0ARDS>"); }));
    ASSERT_TRUE(t.wait_exit(kLimitMs));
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
    ASSERT_TRUE(press(t, "\r", [&] { return t.contains("^[C0URiER]^"); }));
    ASSERT_TRUE(press(t, "\r", [&] { return t.contains("<:HANDLE:"); }));

    ASSERT_TRUE(press(t, "ZEPHYR\r",
                      [&] { return t.row_text(2).find("ZEPHYR" + kDot) != std::string::npos; }));
    // Typed ahead: the keys wait in the queue for the fields that take them.
    ASSERT_TRUE(press(t, std::string(7, '\r') + "n" + "USR 28K8\r" + std::string(4, '\r') + "Y",
                      [&] { return t.contains("SAVE APPLY F0RM (Y/N)?"); }));
    ASSERT_TRUE(press(t, "y", [&] { return t.contains("^[C0URiER]^"); }));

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

    ASSERT_TRUE(press(t, "\x1b", [&] { return !t.contains("C0URiER"); }));
    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
    // Nothing else was written into the directory.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
}

} // namespace
