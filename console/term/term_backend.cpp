#include "term_backend.h"

#include "frame_writer.h"
#include "key_decoder.h"
#include "program_name.h"
#include "terminal_kind.h"

#include "last_words.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace term {
namespace {

constexpr int kQueryTimeoutMs = 200;
// How long a signal handler waits for a terminal that takes no output.
constexpr int kHandlerWriteTimeoutMs = 500;
// How often a program continued in the background looks whether it is in the
// foreground again.
constexpr int kBehindCheckMs = 100;

// What the signal handlers need, kept where they can reach it safely.
int g_in_fd = 0;
int g_out_fd = 1;
termios g_saved_modes;
termios g_raw_modes;
std::atomic<bool> g_raw{false}; // the terminal is in our modes now
// The restore bytes, in two buffers: a handler reads the one `g_restore_at`
// names while the other is rewritten.
struct RestoreBytes {
    char bytes[512];
    size_t len = 0;
};
RestoreBytes g_restore[2];
std::atomic<int> g_restore_at{0};
int g_signal_pipe[2] = {-1, -1};
// What the self-pipe carries to the main loop.
constexpr char kResized = 'w';
constexpr char kResumed = 'c';

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Writes everything, waiting while a non-blocking descriptor is full (up to
// `timeout_ms` at a time; -1 waits as long as it takes). False if it failed.
bool write_all(int fd, const char *p, size_t len, int timeout_ms = -1) {
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd w{fd, POLLOUT, 0};
            int r = poll(&w, 1, timeout_ms);
            if (r == 0) return false;
            if (r < 0 && errno != EINTR) return false;
            continue;
        }
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

void notify_main_loop(char what) {
    if (g_signal_pipe[1] >= 0) (void)!write(g_signal_pipe[1], &what, 1);
}

// The terminal as the program found it, cursor and colours as at exit.
// Async-signal-safe.
void give_terminal_back() {
    if (!g_raw.exchange(false)) return;
    const RestoreBytes &r = g_restore[g_restore_at.load()];
    write_all(g_out_fd, r.bytes, r.len, kHandlerWriteTimeoutMs);
    tcsetattr(g_in_fd, TCSAFLUSH, &g_saved_modes);
}

bool in_foreground() {
    return tcgetpgrp(g_in_fd) == getpgrp();
}

bool same_modes(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// After any continue the terminal itself says whose it is: a stop the program
// never saw (SIGSTOP) leaves no trace but the modes the shell has set since.
// False while the program runs in the background: drawing waits until it is
// in the foreground again, when the next continue comes.
bool take_terminal_again() {
    if (!in_foreground()) {
        g_raw = false;
        return false;
    }
    termios now{};
    if (tcgetattr(g_in_fd, &now) != 0 || !same_modes(now, g_raw_modes))
        tcsetattr(g_in_fd, TCSADRAIN, &g_raw_modes);
    g_raw = true;
    return true;
}

extern "C" void on_stop_signal(int sig) {
    int saved_errno = errno;
    give_terminal_back();
    struct sigaction dfl = {}, mine = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr); // stops here until continued
    pthread_sigmask(SIG_BLOCK, &only, nullptr);
    sigaction(sig, &mine, nullptr);
    notify_main_loop(kResumed);
    errno = saved_errno;
}

extern "C" void on_continue_signal(int) {
    int saved_errno = errno;
    notify_main_loop(kResumed);
    errno = saved_errno;
}

extern "C" void on_resize_signal(int) {
    int saved_errno = errno;
    notify_main_loop(kResized);
    errno = saved_errno;
}

// Where the picture goes: standard output when it is a terminal, else the
// terminal the keys come from (`apply </dev/tty >file`). -1 if none is writable.
int output_descriptor() {
    if (isatty(1)) return 1;
    if (const char *name = ttyname(0)) {
        int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    int flags = fcntl(0, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) return 0;
    return -1;
}

// The keys through a descriptor of the program's own that never blocks: a read
// that SIGTTIN stopped in the background restarts after `fg`, and must come
// back to the poll that also hears the continue instead of waiting for a key.
// Standard input's own flags stay as the shell set them.
int input_descriptor() {
    if (const char *name = ttyname(0)) {
        int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return 0; // keys still come; only that restarted read may wait for one
}

// Erases what lies right of the PC screen's columns and below its rows.
std::string clear_beyond_screen(int screen_rows, int term_rows, int term_cols) {
    std::string s;
    if (term_cols > con::kCols)
        for (int y = 1; y <= std::min(screen_rows, term_rows); ++y)
            s += "\x1b[" + std::to_string(y) + ";" + std::to_string(con::kCols + 1) + "H\x1b[K";
    if (term_rows > screen_rows) s += "\x1b[" + std::to_string(screen_rows + 1) + "H\x1b[J";
    if (!s.empty()) s = "\x1b[0m" + s;
    return s;
}

long long monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class TerminalBackend final : public con::Backend {
  public:
    int start(con::Screen &s) override;
    void present(const con::Screen &s, bool input_pending) override;
    void wait_input(long long deadline_ms, con::KeyQueue &q) override;
    long long now_ms() override { return monotonic_ms(); }
    void bell() override {
        if (!gone_) write_all(g_out_fd, "\a", 1);
    }
    bool stdout_is_display() override { return isatty(1); }
    void shutdown(const con::Screen &s) override;

  private:
    void enter_raw();
    void leave_raw();
    void install_signals();
    void restore_default_signals();
    void read_size();
    bool too_small(const con::Screen &s) const { return s.rows > rows_ || cols_ < con::kCols; }
    void draw(const con::Screen &s);
    void remember_restore();
    bool read_tty(long long now, std::vector<unsigned char> &keys);
    bool query_cursor(int &row, int &col);
    void lost_terminal();
    void handle_signals();
    void resume();
    void output(const std::string &bytes);

    FrameWriter writer_;
    KeyDecoder decoder_;
    std::vector<unsigned char> early_keys_; // typed while the terminal was being probed
    const con::Screen *last_ = nullptr;
    int rows_ = 25, cols_ = 80;
    bool dirty_ = false;
    bool notice_shown_ = false;
    bool gone_ = false;
    bool started_ = false;
    // Continued but in the background: the terminal is the shell's, and a
    // shell's `fg` of a job that runs sends no signal, so it is looked for.
    bool behind_ = false;
    int late_reports_ = 0; // cursor queries that timed out unanswered
};

void TerminalBackend::enter_raw() {
    tcgetattr(g_in_fd, &g_saved_modes);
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
    tcsetattr(g_in_fd, TCSADRAIN, &raw);
    g_raw = true;
}

void TerminalBackend::leave_raw() {
    if (!g_raw.exchange(false)) return;
    tcsetattr(g_in_fd, TCSAFLUSH, &g_saved_modes); // also drops stray input
}

void TerminalBackend::install_signals() {
    if (pipe(g_signal_pipe) == 0) {
        for (int fd : g_signal_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa = {};
    sa.sa_handler = on_resize_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);
    last_words::add(give_terminal_back);

    // Job control, unless the shell that started us has none (it ignores SIGTSTP).
    struct sigaction was = {};
    if (sigaction(SIGTSTP, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) return;
    struct sigaction stop = {};
    stop.sa_handler = on_stop_signal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int sig : kStopSignals)
        sigaddset(&stop.sa_mask, sig);
    sigaddset(&stop.sa_mask, SIGCONT);
    for (int sig : kStopSignals)
        sigaction(sig, &stop, nullptr);
    struct sigaction cont = stop;
    cont.sa_handler = on_continue_signal;
    sigaction(SIGCONT, &cont, nullptr);
}

void TerminalBackend::restore_default_signals() {
    signal(SIGWINCH, SIG_DFL);
    struct sigaction was = {};
    sigaction(SIGCONT, nullptr, &was);
    if (was.sa_handler != on_continue_signal) return;
    for (int sig : kStopSignals)
        signal(sig, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
}

void TerminalBackend::read_size() {
    winsize ws{};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    writer_.set_terminal_size(rows_, cols_);
}

bool TerminalBackend::read_tty(long long now, std::vector<unsigned char> &keys) {
    unsigned char buf[4096];
    for (;;) {
        ssize_t n = read(g_in_fd, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(buf, static_cast<size_t>(n), now, keys);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false; // end of input or a read error: the terminal is gone
    }
}

// Asks the terminal where its cursor is; keys typed meanwhile are kept.
bool TerminalBackend::query_cursor(int &row, int &col) {
    write_all(g_out_fd, "\x1b[6n", 4);
    decoder_.expect_cursor_report(true);
    long long end = monotonic_ms() + kQueryTimeoutMs;
    bool got = false;
    for (;;) {
        if (decoder_.take_cursor_report(row, col)) {
            got = true;
            break;
        }
        long long left = end - monotonic_ms();
        if (left <= 0) break;
        pollfd p{g_in_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        if (!read_tty(monotonic_ms(), early_keys_)) {
            decoder_.expect_cursor_report(false);
            lost_terminal();
        }
    }
    // An answer still on its way must not read as a key later.
    if (!got) late_reports_++;
    decoder_.expect_cursor_report(late_reports_ > 0);
    return got;
}

int TerminalBackend::start(con::Screen &s) {
    started_ = true;
    g_in_fd = input_descriptor();
    g_out_fd = output_descriptor();
    if (g_out_fd < 0) {
        std::string msg = std::string(con::program_name()) +
                          ": cannot write to the terminal: " + strerror(errno) + "\n";
        write_all(2, msg.data(), msg.size());
        exit(1);
    }
    install_signals();
    enter_raw();
    read_size();
    writer_ = FrameWriter(capabilities_from_env(getenv("TERM"), getenv("COLORTERM")));
    writer_.set_terminal_size(rows_, cols_);

    s.mode = 3;
    s.rows = 25;
    int row = 0, col = 0;
    bool found = query_cursor(row, col);
    if (found) {
        // Box and block glyphs must take one cell each, or every picture breaks.
        write_all(g_out_fd, "\xe2\x96\x88", 3);
        int row2 = 0, col2 = 0;
        if (query_cursor(row2, col2) && row2 == row && col2 != col + 1) {
            std::string msg =
                "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[2X\r\n";
            msg += std::string(con::program_name()) +
                   ": this terminal shows block and line characters two cells wide; the\r\n"
                   "pictures will look broken. Set the terminal's ambiguous-width characters to\r\n"
                   "narrow (single width) to see them right.\r\n";
            write_all(2, msg.data(), msg.size());
            found = query_cursor(row, col);
        } else {
            std::string erase =
                "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[2X";
            write_all(g_out_fd, erase.data(), erase.size());
        }
    }
    if (found) {
        if (row > s.rows) {
            // Scroll the terminal so the PC screen's last row holds the cursor.
            std::string scroll = "\x1b[" + std::to_string(rows_) + "H" +
                                 std::string(static_cast<size_t>(row - s.rows), '\n');
            write_all(g_out_fd, scroll.data(), scroll.size());
            row = s.rows;
        }
        s.cursor_x = col < 1 ? 1 : col > con::kCols ? con::kCols : col;
        s.cursor_y = row < 1 ? 1 : row;
        writer_.adopt(s, row, col);
        // Beyond the PC screen nothing of the shell's stays beside the picture.
        std::string place = clear_beyond_screen(s.rows, rows_, cols_) + "\x1b[" +
                            std::to_string(row) + ";" + std::to_string(col) + "H";
        write_all(g_out_fd, place.data(), place.size());
    } else {
        // A terminal that does not answer: start from a clear screen.
        s.cursor_x = s.cursor_y = 1;
        writer_.invalidate();
    }
    remember_restore();
    return 0x07;
}

void TerminalBackend::remember_restore() {
    std::string r = writer_.emergency_restore();
    int spare = 1 - g_restore_at.load();
    RestoreBytes &b = g_restore[spare];
    if (r.size() > sizeof b.bytes) return;
    memcpy(b.bytes, r.data(), r.size());
    b.len = r.size();
    g_restore_at = spare;
}

// What could not be written is not on the terminal: the next frame draws all.
void TerminalBackend::output(const std::string &bytes) {
    if (!write_all(g_out_fd, bytes.data(), bytes.size())) {
        writer_.invalidate();
        notice_shown_ = false;
    }
}

void TerminalBackend::draw(const con::Screen &s) {
    if (!g_raw) {
        // Stopped or in the background: drawn when the terminal is ours again.
        dirty_ = true;
        return;
    }
    dirty_ = false;
    if (too_small(s)) {
        if (!notice_shown_) {
            notice_shown_ = true;
            output(writer_.too_small_notice(s.rows));
        }
        return;
    }
    notice_shown_ = false;
    output(writer_.frame(s));
    remember_restore();
}

void TerminalBackend::present(const con::Screen &s, bool input_pending) {
    last_ = &s;
    if (gone_) return;
    if (input_pending) {
        // More keys are queued: the program draws again before it waits.
        dirty_ = true;
        return;
    }
    draw(s);
}

void TerminalBackend::resume() {
    behind_ = !take_terminal_again();
    if (behind_) return;
    notice_shown_ = false;
    writer_.invalidate();
    if (last_) draw(*last_);
}

// A resize, or a return from a stop: the terminal may show anything now.
void TerminalBackend::handle_signals() {
    char drain[64];
    bool resumed = false;
    ssize_t n;
    while ((n = read(g_signal_pipe[0], drain, sizeof drain)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            resumed = resumed || drain[i] == kResumed;
    int old_rows = rows_, old_cols = cols_;
    read_size();
    if (resumed) return resume();
    if (rows_ == old_rows && cols_ == old_cols) return;
    notice_shown_ = false;
    writer_.invalidate();
    if (last_) draw(*last_);
}

void TerminalBackend::wait_input(long long deadline_ms, con::KeyQueue &q) {
    if (gone_) {
        if (deadline_ms < 0) exit(1);
        return;
    }
    if (dirty_ && last_) draw(*last_);
    std::vector<unsigned char> keys;
    keys.swap(early_keys_);
    for (;;) {
        if (behind_ && in_foreground()) resume();
        long long now = monotonic_ms();
        decoder_.expire(now, keys);
        if (!keys.empty()) break;
        if (deadline_ms >= 0 && now >= deadline_ms) break;
        long long wake = deadline_ms;
        long long pending = decoder_.deadline();
        if (pending >= 0 && (wake < 0 || pending < wake)) wake = pending;
        int timeout = wake < 0 ? -1 : static_cast<int>(wake > now ? wake - now : 0);
        if (behind_ && (timeout < 0 || timeout > kBehindCheckMs)) timeout = kBehindCheckMs;
        // Behind, the keys are the shell's: reading them would only stop us.
        pollfd p[2] = {{behind_ ? -1 : g_in_fd, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
        int r = poll(p, 2, timeout);
        if (r < 0 && errno != EINTR) lost_terminal();
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) handle_signals();
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!read_tty(monotonic_ms(), keys)) lost_terminal();
            int row, col;
            while (late_reports_ > 0 && decoder_.take_cursor_report(row, col))
                decoder_.expect_cursor_report(--late_reports_ > 0);
        }
    }
    for (unsigned char k : keys)
        q.push(k);
}

void TerminalBackend::lost_terminal() {
    leave_raw();
    gone_ = true;
    std::string msg = std::string(con::program_name()) + ": the terminal closed (end of input)\n";
    write_all(2, msg.data(), msg.size());
    exit(1);
}

void TerminalBackend::shutdown(const con::Screen &s) {
    if (gone_ || !started_) return;
    gone_ = true;
    std::string bytes;
    if (too_small(s)) {
        bytes = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";
    } else {
        if (dirty_) bytes = writer_.frame(s);
        bytes += writer_.farewell(s);
    }
    if (g_raw) write_all(g_out_fd, bytes.data(), bytes.size());
    leave_raw();
    restore_default_signals();
}

} // namespace

bool terminal_available() {
    return isatty(0);
}

std::string terminal_unfit_reason() {
    return terminal_kind::unfit_reason(getenv("TERM"));
}

con::Backend &terminal_backend() {
    static TerminalBackend instance;
    return instance;
}

} // namespace term
