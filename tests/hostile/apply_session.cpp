/*
 * Drives the form program by waiting for known screen text before sending a key, then judges the
 * terminal it leaves by its modes, cursor and pen.
 */
#include <gtest/gtest.h>

#include "apply_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <termios.h>

namespace apply_session {

// UTF-8 for U+00B7; it must stay defined above MAIN_MENU, which is built from it at start-up.
const std::string DOT = "\xC2\xB7";
const std::string MAIN_MENU = "APPLY" + DOT + "F0R" + DOT + "Qu0RTEX";
const std::string ROLE_MENU = "^[C0URiER]^";
const std::string FORM = "<:HANDLE:";
const std::string SAVE_QUESTION = "SAVE APPLY F0RM (Y/N)?";
const std::string COURIER_FORM_KEYS =
    "\r\r" + std::string("ZEPHYR\r") + std::string(7, '\r') + "n" + "USR 28K8\r" + "\r\r\r\r" + "Y";

bool settled(pty_vterm::Terminal &t) {
    return t.wait_settled(kLimitMs);
}

bool open_main_menu(pty_vterm::Terminal &t) {
    if (!t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", kLimitMs)) return false;
    t.send("x");
    // The title can show before the rest of the menu is drawn, hence the second wait.
    return t.wait_for_text(MAIN_MENU, kLimitMs) && settled(t);
}

::testing::AssertionResult restored_as_at_exit(pty_vterm::Terminal &t) {
    termios now{};
    if (!t.modes(now)) return ::testing::AssertionFailure() << "no terminal";
    const termios &was = t.initial_modes();
    // Only the four flag words are compared, not the control characters or speeds.
    if (now.c_iflag != was.c_iflag || now.c_oflag != was.c_oflag || now.c_lflag != was.c_lflag ||
        now.c_cflag != was.c_cflag)
        return ::testing::AssertionFailure() << "terminal modes not restored";
    if (!t.cursor_visible()) return ::testing::AssertionFailure() << "cursor hidden";
    if (t.cursor_col() != 1)
        return ::testing::AssertionFailure() << "cursor in column " << t.cursor_col();
    // A pen shows only in what it draws, so a "$" is printed at column 1, checked above, and its
    // cell examined. The mark stays on the screen.
    int row = t.cursor_row();
    t.feed_emulator("$");
    pty_vterm::Cell c = t.cell(row, 1);
    if (!c.fg.is_default || !c.bg.is_default || c.blink)
        return ::testing::AssertionFailure()
               << "the shell's text would show in the program's colours";
    return ::testing::AssertionSuccess();
}

} // namespace apply_session
