// The application-form program in a pseudo-terminal, driven the way a user
// drives it, for the tests of how it bears a hostile environment.
#pragma once
#include "pty_vterm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apply_session {

extern const std::string DOT; // the placeholder, as the terminal shows it
extern const std::string MAIN_MENU, ROLE_MENU, FORM, SAVE_QUESTION;
// Every key from the main menu to the save question of the courier form, with
// "ZEPHYR" as the handle.
extern const std::string COURIER_FORM_KEYS;

using pty_vterm::program_options;

// Long enough for a loaded machine of two cores and the sanitizers' build.
constexpr int kLimitMs = 15000;

// The program has drawn all it had to and waits for a key: the foreground
// job's thread sits in poll and no frame is half read.
bool settled(pty_vterm::Terminal &t);

// The banner, the opening picture, a key: the main menu, settled.
bool open_main_menu(pty_vterm::Terminal &t);

// The terminal is as a normal exit leaves it: the modes it had, the cursor
// shown at the left edge, the pen back to the terminal's own colours.
::testing::AssertionResult restored_as_at_exit(pty_vterm::Terminal &t);

using test_files::TempDir;

} // namespace apply_session
