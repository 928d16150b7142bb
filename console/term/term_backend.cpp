#include "term_backend.h"

#include "frame_writer.h"
#include "key_decoder.h"
#include "program_name.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace term {
namespace {

constexpr int QUERY_TIMEOUT_MS = 200;

// What the signal handlers need, kept where they can reach it safely.
int g_in_fd = 0;
int g_out_fd = 1;
termios g_saved_modes;
volatile sig_atomic_t g_raw = 0;
char g_restore[512];
volatile sig_atomic_t g_restore_len = 0;
int g_signal_pipe[2] = {-1, -1};

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

void write_all(int fd, const char *p, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        len -= static_cast<size_t>(n);
    }
}

extern "C" void on_fatal_signal(int sig) {
    int saved_errno = errno;
    if (g_raw) {
        write_all(g_out_fd, g_restore, static_cast<size_t>(g_restore_len));
        tcsetattr(g_in_fd, TCSAFLUSH, &g_saved_modes);
        g_raw = 0;
    }
    errno = saved_errno;
    signal(sig, SIG_DFL);
    raise(sig); // ends the program as the signal would have
}

extern "C" void on_resize_signal(int) {
    int saved_errno = errno;
    char c = 'w';
    if (g_signal_pipe[1] >= 0) (void)!write(g_signal_pipe[1], &c, 1);
    errno = saved_errno;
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
    void read_size();
    bool too_small(const con::Screen &s) const { return s.rows > rows_ || cols_ < con::kCols; }
    void draw(const con::Screen &s);
    void remember_restore();
    bool read_tty(long long now, std::vector<unsigned char> &keys);
    bool query_cursor(int &row, int &col);
    void lost_terminal();
    void handle_resize();

    FrameWriter writer_;
    KeyDecoder decoder_;
    std::vector<unsigned char> early_keys_; // typed while the terminal was being probed
    const con::Screen *last_ = nullptr;
    int rows_ = 25, cols_ = 80;
    bool dirty_ = false;
    bool notice_shown_ = false;
    bool gone_ = false;
    bool started_ = false;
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
    tcsetattr(g_in_fd, TCSADRAIN, &raw);
    g_raw = 1;
}

void TerminalBackend::leave_raw() {
    if (!g_raw) return;
    g_raw = 0;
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
    for (int sig : FATAL_SIGNALS) {
        struct sigaction fa = {};
        fa.sa_handler = on_fatal_signal;
        fa.sa_flags = SA_NODEFER | SA_RESETHAND;
        sigemptyset(&fa.sa_mask);
        sigaction(sig, &fa, nullptr);
    }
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
    long long end = monotonic_ms() + QUERY_TIMEOUT_MS;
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
    g_in_fd = 0;
    g_out_fd = isatty(1) ? 1 : 0;
    enter_raw();
    install_signals();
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
        std::string place = "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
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
    g_restore_len = 0;
    if (r.size() > sizeof g_restore) return;
    memcpy(g_restore, r.data(), r.size());
    g_restore_len = static_cast<sig_atomic_t>(r.size());
}

void TerminalBackend::draw(const con::Screen &s) {
    dirty_ = false;
    if (too_small(s)) {
        if (!notice_shown_) {
            std::string n = writer_.too_small_notice(s.rows);
            write_all(g_out_fd, n.data(), n.size());
            notice_shown_ = true;
        }
        return;
    }
    notice_shown_ = false;
    std::string bytes = writer_.frame(s);
    write_all(g_out_fd, bytes.data(), bytes.size());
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

void TerminalBackend::handle_resize() {
    char drain[64];
    while (read(g_signal_pipe[0], drain, sizeof drain) > 0) {
    }
    int old_rows = rows_, old_cols = cols_;
    read_size();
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
        long long now = monotonic_ms();
        decoder_.expire(now, keys);
        if (!keys.empty()) break;
        if (deadline_ms >= 0 && now >= deadline_ms) break;
        long long wake = deadline_ms;
        long long pending = decoder_.deadline();
        if (pending >= 0 && (wake < 0 || pending < wake)) wake = pending;
        int timeout = wake < 0 ? -1 : static_cast<int>(wake > now ? wake - now : 0);
        pollfd p[2] = {{g_in_fd, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
        int r = poll(p, g_signal_pipe[0] >= 0 ? 2 : 1, timeout);
        if (r < 0 && errno != EINTR) lost_terminal();
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) handle_resize();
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
    write_all(g_out_fd, bytes.data(), bytes.size());
    leave_raw();
    signal(SIGWINCH, SIG_DFL);
    for (int sig : FATAL_SIGNALS)
        signal(sig, SIG_DFL);
}

} // namespace

bool terminal_available() {
    return isatty(0);
}

con::Backend &terminal_backend() {
    static TerminalBackend instance;
    return instance;
}

} // namespace term
