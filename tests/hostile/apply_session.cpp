#include <gtest/gtest.h>

#include "apply_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <termios.h>

namespace apply_session {

const std::string DOT = "\xC2\xB7";
const std::string MAIN_MENU = "APPLY" + DOT + "F0R" + DOT + "Qu0RTEX";
const std::string ROLE_MENU = "^[C0URiER]^";
const std::string FORM = "<:HANDLE:";
const std::string SAVE_QUESTION = "SAVE APPLY F0RM (Y/N)?";
const std::string COURIER_FORM_KEYS =
    "\r\r" + std::string("ZEPHYR\r") + std::string(7, '\r') + "n" + "USR 28K8\r" + "\r\r\r\r" + "Y";

namespace {

// The system call the process's first thread is in, -1 if it runs or cannot
// be read.
long system_call(const std::string &pid) {
    std::ifstream f("/proc/" + pid + "/syscall");
    long number = -1;
    return f >> number ? number : -1;
}

bool in_poll(const std::string &pid) {
    long n = system_call(pid);
#ifdef SYS_poll
    if (n == SYS_poll) return true;
#endif
    return n == SYS_ppoll;
}

// A process of the group (the program, or the program under strace) waits.
bool group_in_poll(pid_t group) {
    const std::string own = std::to_string(group);
    if (in_poll(own)) return true;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == own) continue;
        std::ifstream f("/proc/" + pid + "/stat");
        std::string stat;
        std::getline(f, stat);
        // pid (name) state ppid pgrp ...
        size_t close_paren = stat.rfind(')');
        if (close_paren == std::string::npos) continue;
        std::istringstream fields(stat.substr(close_paren + 2));
        std::string state;
        long ppid = 0, pgrp = 0;
        if (fields >> state >> ppid >> pgrp && pgrp == group && in_poll(pid)) return true;
    }
    return false;
}

// A big frame comes between the synchronized output's begin and end, a small
// one in a single write.
bool frame_whole(const pty_vterm::Terminal &t) {
    const std::string &out = t.output();
    size_t begin = out.rfind("\x1b[?2026h");
    return begin == std::string::npos || out.find("\x1b[?2026l", begin) != std::string::npos;
}

} // namespace

bool settled(pty_vterm::Terminal &t) {
    return t.wait_until(
        [&] {
            if (!group_in_poll(tcgetpgrp(t.master_fd()))) return false;
            while (t.pump(0)) {
            }
            return frame_whole(t);
        },
        kLimitMs);
}

bool open_main_menu(pty_vterm::Terminal &t) {
    if (!t.wait_for_text("[ENTERING THE Qu0RTEX REKRUiT-MASTA]", kLimitMs)) return false;
    t.send("x");
    return t.wait_for_text(MAIN_MENU, kLimitMs) && settled(t);
}

::testing::AssertionResult restored_as_at_exit(pty_vterm::Terminal &t) {
    termios now{};
    if (!t.modes(now)) return ::testing::AssertionFailure() << "no terminal";
    const termios &was = t.initial_modes();
    if (now.c_iflag != was.c_iflag || now.c_oflag != was.c_oflag || now.c_lflag != was.c_lflag ||
        now.c_cflag != was.c_cflag)
        return ::testing::AssertionFailure() << "terminal modes not restored";
    if (!t.cursor_visible()) return ::testing::AssertionFailure() << "cursor hidden";
    if (t.cursor_col() != 1)
        return ::testing::AssertionFailure() << "cursor in column " << t.cursor_col();
    int row = t.cursor_row();
    t.feed_emulator("$");
    pty_vterm::Cell c = t.cell(row, 1);
    if (!c.fg.is_default || !c.bg.is_default || c.blink)
        return ::testing::AssertionFailure()
               << "the shell's text would show in the program's colours";
    return ::testing::AssertionSuccess();
}

} // namespace apply_session
