// The application-form program in a pseudo-terminal, driven the way a user
// drives it, for the tests of how it bears a hostile environment.
#pragma once
#include "pty_vterm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apply_session {

extern const std::string DOT; // the placeholder, as the terminal shows it
extern const std::string MAIN_MENU, ROLE_MENU, FORM, SAVE_QUESTION;
// Every key from the main menu to the save question of the courier form, with
// "ZEPHYR" as the handle.
extern const std::string COURIER_FORM_KEYS;

// A terminal without a display or sound card in reach.
pty_vterm::Options options(const std::string &cwd = "");

// The banner, the opening picture, a key: the main menu.
bool open_main_menu(pty_vterm::Terminal &t);

// The terminal is as a normal exit leaves it: the modes it had, the cursor
// shown at the left edge, the pen back to the terminal's own colours.
::testing::AssertionResult restored_as_at_exit(pty_vterm::Terminal &t);

// A fresh directory, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string path;
    std::vector<std::string> entries() const; // sorted names
    std::string read(const std::string &name) const;
    void write(const std::string &name, const std::string &bytes) const;
};

} // namespace apply_session
