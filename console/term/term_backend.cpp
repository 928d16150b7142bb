#include "term_backend.h"

#include "frame_writer.h"
#include "job_signals.h"
#include "program_name.h"
#include "startup_probes.h"
#include "stderr_notice.h"
#include "terminal_caps.h"
#include "terminal_kind.h"
#include "tty_input.h"
#include "tty_io.h"
#include "tty_modes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace term {
namespace {

// How often a program continued in the background looks whether it is in the
// foreground again.
constexpr int kBehindCheckMs = 100;

// The database entry for TERM, read once: the fitness check and the
// capabilities both ask it.
const terminal_kind::Facts &entry_for_env() {
    static const terminal_kind::Facts entry = terminal_kind::facts(getenv("TERM"));
    return entry;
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

[[noreturn]] void fail_start(const char *what) {
    std::string msg =
        std::string(con::program_name()) + ": " + what + ": " + strerror(errno) + "\n";
    write_all(2, msg.data(), msg.size());
    exit(1);
}

class TerminalBackend final : public con::Backend {
  public:
    int start(con::Screen &s) override;
    void present(const con::Screen &s, bool input_pending) override;
    void wait_input(long long deadline_ms, con::KeyQueue &q) override;
    long long now_ms() override { return monotonic_ms(); }
    void bell() override {
        if (!gone_) write_all(out_fd_, "\a", 1);
    }
    bool stdout_is_display() override { return isatty(1); }
    void shutdown(const con::Screen &s) override;

  private:
    void read_size();
    bool too_small(const con::Screen &s) const { return s.rows > rows_ || cols_ < con::kCols; }
    void place_picture(con::Screen &s, int row, int col);
    void draw(const con::Screen &s);
    void remember_restore();
    [[noreturn]] void lost_terminal();
    void handle_signals();
    void resume();
    void redraw_all();
    void output(const std::string &bytes);

    int out_fd_ = 1;
    FrameWriter writer_;
    std::string restore_; // what a signal handler writes now
    TtyInput input_;
    const con::Screen *last_ = nullptr;
    int rows_ = 25, cols_ = 80;
    bool dirty_ = false;
    bool notice_shown_ = false;
    bool gone_ = false;
    bool started_ = false;
    // Continued but in the background: the terminal is the shell's, and a
    // shell's `fg` of a job that runs sends no signal, so it is looked for.
    bool behind_ = false;
};

void TerminalBackend::read_size() {
    winsize ws{};
    // Without an answer the size stays as it was.
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    writer_.set_terminal_size(rows_, cols_);
}

int TerminalBackend::start(con::Screen &s) {
    started_ = true;
    stderr_notice::hold();
    input_.open(input_descriptor());
    out_fd_ = output_descriptor();
    if (out_fd_ < 0) fail_start("cannot write to the terminal");
    if (!tty_modes::prepare(input_.fd(), out_fd_)) fail_start("cannot read the terminal's modes");
    job_signals::install();
    job_signals::Accepting accept; // a start in the background stops at its first mode change
    if (!tty_modes::enter_raw()) fail_start("cannot set the terminal's modes");
    read_size();
    writer_ = FrameWriter(judge_capabilities(entry_for_env(), getenv("TERM"), getenv("COLORTERM")));
    writer_.set_terminal_size(rows_, cols_);

    s.set_mode(con::kTextMode25);
    StartPlace p = probe_start(input_, out_fd_);
    if (p.gone) lost_terminal();
    if (p.keyboard_protocol) tty_modes::use_keyboard_protocol(); // Esc without a wait
    if (p.answered) {
        place_picture(s, p.row, p.col);
    } else {
        // A terminal that does not answer: start from a clear screen.
        s.cursor_x = s.cursor_y = 1;
        writer_.invalidate();
    }
    remember_restore();
    return con::kNormalAttr;
}

// The picture starts where the shell left the cursor, as on the PC.
void TerminalBackend::place_picture(con::Screen &s, int row, int col) {
    if (row > s.rows) {
        // Scroll the terminal so the PC screen's last row holds the cursor.
        std::string scroll = "\x1b[" + std::to_string(rows_) + "H" +
                             std::string(static_cast<size_t>(row - s.rows), '\n');
        write_all(out_fd_, scroll.data(), scroll.size());
        row = s.rows;
    }
    s.cursor_x = col < 1 ? 1 : col > con::kCols ? con::kCols : col;
    s.cursor_y = row < 1 ? 1 : row;
    writer_.adopt(s, row, col);
    // Beyond the PC screen nothing of the shell's stays beside the picture.
    std::string place = clear_beyond_screen(s.rows, rows_, cols_) + "\x1b[" + std::to_string(row) +
                        ";" + std::to_string(col) + "H";
    write_all(out_fd_, place.data(), place.size());
}

void TerminalBackend::remember_restore() {
    std::string bytes = writer_.emergency_restore();
    if (bytes == restore_) return; // most frames leave the place for the prompt where it was
    restore_ = std::move(bytes);
    tty_modes::set_restore_bytes(restore_);
}

// What could not be written is not on the terminal: the next frame draws all.
void TerminalBackend::output(const std::string &bytes) {
    if (!write_all(out_fd_, bytes.data(), bytes.size())) {
        writer_.invalidate();
        notice_shown_ = false;
    }
}

void TerminalBackend::draw(const con::Screen &s) {
    if (!tty_modes::raw()) {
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
    behind_ = !tty_modes::take_again();
    if (behind_) return;
    redraw_all();
}

// A resize, or a return from a stop: the terminal may show anything now.
void TerminalBackend::handle_signals() {
    job_signals::Events e = job_signals::take();
    int old_rows = rows_, old_cols = cols_;
    read_size();
    if (e.resumed) return resume();
    if (rows_ == old_rows && cols_ == old_cols) return;
    redraw_all();
}

// Nothing the terminal shows is known any more.
void TerminalBackend::redraw_all() {
    notice_shown_ = false;
    writer_.invalidate();
    if (last_) draw(*last_);
}

void TerminalBackend::wait_input(long long deadline_ms, con::KeyQueue &q) {
    if (gone_) {
        if (deadline_ms < 0) exit(1);
        return;
    }
    job_signals::Accepting accept;
    if (dirty_ && last_) draw(*last_);
    std::vector<unsigned char> keys = input_.take_early_keys();
    for (;;) {
        if (behind_ && tty_modes::in_foreground()) resume();
        long long now = monotonic_ms();
        input_.expire(now, keys);
        if (!keys.empty()) break;
        if (deadline_ms >= 0 && now >= deadline_ms) break;
        long long wake = deadline_ms;
        long long pending = input_.deadline();
        if (pending >= 0 && (wake < 0 || pending < wake)) wake = pending;
        int timeout = wake < 0 ? -1 : static_cast<int>(wake > now ? wake - now : 0);
        if (behind_ && (timeout < 0 || timeout > kBehindCheckMs)) timeout = kBehindCheckMs;
        // Behind, the keys are the shell's: reading them would only stop us.
        pollfd p[2] = {{behind_ ? -1 : input_.fd(), POLLIN, 0},
                       {job_signals::wake_fd(), POLLIN, 0}};
        int r = poll(p, 2, timeout);
        if (r < 0 && errno != EINTR) lost_terminal();
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) handle_signals();
        // A continue may have just put it behind: the keys are the shell's now.
        if (!behind_ && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!input_.read(monotonic_ms(), keys)) lost_terminal();
            input_.drop_late_reports();
        }
    }
    for (unsigned char k : keys)
        q.push(k);
}

void TerminalBackend::lost_terminal() {
    tty_modes::leave_raw();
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
    if (tty_modes::raw()) write_all(out_fd_, bytes.data(), bytes.size());
    tty_modes::leave_raw();
    job_signals::restore_defaults();
    stderr_notice::release();
}

} // namespace

bool terminal_available() {
    return isatty(0);
}

std::string terminal_unfit_reason() {
    return terminal_kind::unfit_reason(getenv("TERM"), entry_for_env());
}

con::Backend &terminal_backend() {
    static TerminalBackend instance;
    return instance;
}

} // namespace term
