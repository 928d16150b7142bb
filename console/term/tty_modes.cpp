#include "tty_modes.h"

#include "tty_io.h"

#include <atomic>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace term::tty_modes {
namespace {

// How long a signal handler waits for a terminal that takes no output.
constexpr int kHandlerWriteTimeoutMs = 500;

// Written before any handler that reads them is installed, and not after.
int g_in_fd = 0;
int g_out_fd = 1;
termios g_saved_modes;
termios g_raw_modes;

std::atomic<bool> g_raw{false}; // the terminal is in our modes now
// The keyboard protocol: pushed on the terminal's stack of modes, and popped
// off again to give the terminal its own.
constexpr char kKeyboardPush[] = "\x1b[>1u";
constexpr char kKeyboardPop[] = "\x1b[<u";
std::atomic<bool> g_keyboard_wanted{false};
std::atomic<bool> g_keyboard_on{false};
// The restore bytes, in two buffers: a handler reads the one `g_restore_at`
// names while the other is rewritten.
struct RestoreBytes {
    char bytes[512];
    size_t len = 0;
};
RestoreBytes g_restore[2];
std::atomic<int> g_restore_at{0};

bool same_modes(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

void keyboard_on() {
    if (!g_keyboard_wanted || g_keyboard_on.exchange(true)) return;
    write_all(g_out_fd, kKeyboardPush, sizeof kKeyboardPush - 1, kHandlerWriteTimeoutMs);
}

// Async-signal-safe.
void keyboard_off() {
    if (!g_keyboard_on.exchange(false)) return;
    write_all(g_out_fd, kKeyboardPop, sizeof kKeyboardPop - 1, kHandlerWriteTimeoutMs);
}

} // namespace

bool prepare(int in_fd, int out_fd) {
    g_in_fd = in_fd;
    g_out_fd = out_fd;
    if (tcgetattr(g_in_fd, &g_saved_modes) != 0) return false;
    termios raw = g_saved_modes;
    // Every key as a byte: no signals from Control-C/Z, no flow control, no
    // CR translation, no echo; output untouched so moves are exact.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw_modes = raw;
    return true;
}

bool enter_raw() {
    if (tcsetattr(g_in_fd, TCSADRAIN, &g_raw_modes) != 0) return false;
    g_raw = true;
    return true;
}

void leave_raw() {
    if (!g_raw.exchange(false)) return;
    keyboard_off();
    // Nothing is left to do if the terminal refuses: it has gone.
    (void)tcsetattr(g_in_fd, TCSAFLUSH, &g_saved_modes); // also drops stray input
}

bool raw() {
    return g_raw.load();
}

bool in_foreground() {
    return tcgetpgrp(g_in_fd) == getpgrp();
}

bool take_again() {
    if (!in_foreground()) {
        g_raw = false;
        return false;
    }
    termios now{};
    // A terminal whose modes cannot be read gets ours anyway; one that refuses
    // them is seen as gone at the next read.
    if (tcgetattr(g_in_fd, &now) != 0 || !same_modes(now, g_raw_modes))
        (void)tcsetattr(g_in_fd, TCSADRAIN, &g_raw_modes);
    g_raw = true;
    keyboard_on();
    return true;
}

void use_keyboard_protocol() {
    g_keyboard_wanted = true;
    if (g_raw) keyboard_on();
}

void set_restore_bytes(const std::string &bytes) {
    int spare = 1 - g_restore_at.load();
    RestoreBytes &b = g_restore[spare];
    if (bytes.size() > sizeof b.bytes) return;
    memcpy(b.bytes, bytes.data(), bytes.size());
    b.len = bytes.size();
    g_restore_at = spare;
}

void give_back() {
    if (!g_raw.exchange(false)) return;
    const RestoreBytes &r = g_restore[g_restore_at.load()];
    // In a handler there is no one to tell when these fail.
    write_all(g_out_fd, r.bytes, r.len, kHandlerWriteTimeoutMs);
    keyboard_off();
    tcsetattr(g_in_fd, TCSAFLUSH, &g_saved_modes); // also drops keys the protocol sent
}

} // namespace term::tty_modes
