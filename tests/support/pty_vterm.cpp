/*
 * Runs a program on the far side of a pseudo-terminal and plays what it writes into libvterm,
 * whose screen then answers the questions about cells, text and cursor. Bytes move only while a
 * caller pumps: pump reads the master, absorb records and plays the bytes, and the emulator's
 * replies are written back to the master as if typed. The wait functions are loops around pump
 * with a deadline, and reap, called along the way, collects the exit status once. Nothing runs in
 * the background, so the screen is as old as the last pump.
 */
#include "pty_vterm.h"

#include "cp437.h"

#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pty_vterm {
namespace {

// The steady clock keeps the deadlines right when the system time is changed during a wait.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string cells_text(const VTermScreenCell *cells, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const VTermScreenCell &c = cells[i];
        if (c.chars[0] == 0) {
            s += ' ';
            continue;
        }
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k]; ++k)
            cp437::append_code_point(s, c.chars[k]);
        // A double-width character fills two cells but gives one character of text: at i = 4 with
        // width 2, the loop goes on at 6.
        if (c.width > 1) i += c.width - 1;
    }
    return s;
}

// The stand-in shell: tells the program's pid, waits for it and ends as it
// ended, so the test sees the program's own status.
[[noreturn]] void be_the_shell(pid_t job, int report_fd) {
    // Ignored only here, after the fork: an ignored signal stays ignored across exec, so setting
    // this earlier would make the program deaf to the hang-up.
    signal(SIGHUP, SIG_IGN); // the program gets the hang-up; this one waits for it
    (void)!write(report_fd, &job, sizeof job);
    close(report_fd);
    int st = 0;
    while (waitpid(job, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(st)) {
        // The default action must be back before the signal is raised, or a program ended by
        // SIGHUP could not be imitated while this process ignores it.
        signal(WTERMSIG(st), SIG_DFL);
        struct rlimit no_core {
            0, 0
        };
        // The program may have dumped core already; its imitation should not leave a second one.
        setrlimit(RLIMIT_CORE, &no_core);
        kill(getpid(), WTERMSIG(st));
    }
    // An exit with 3 is passed on as 3. _exit leaves alone the stdio buffers and exit handlers
    // copied from the test process by fork.
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 126);
}

// The system call the process's first thread is in, -1 if it runs or cannot
// be read.
long system_call(const std::string &pid) {
    std::ifstream f("/proc/" + pid + "/syscall");
    long number = -1;
    // A running process has a word in place of the number, and a failed extraction can store 0,
    // which may be a real call's number; hence the explicit -1.
    return f >> number ? number : -1;
}

bool in_poll(const std::string &pid) {
    long n = system_call(pid);
#ifdef SYS_poll
    // Some architectures have no poll call and offer ppoll alone, so the name may be undefined.
    if (n == SYS_poll) return true;
#endif
    return n == SYS_ppoll;
}

// A process of the group (the program, or the program under strace) waits.
bool group_in_poll(pid_t group) {
    const std::string own = std::to_string(group);
    // The group's id is its leader's pid, so the usual case is settled without walking through
    // /proc.
    if (in_poll(own)) return true;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == own) continue;
        std::ifstream f("/proc/" + pid + "/stat");
        std::string stat;
        std::getline(f, stat);
        // pid (name) state ppid pgrp ...
        size_t close_paren = stat.rfind(')');
        // The name may itself hold spaces and parentheses, so the fields are counted from the last
        // one: in "12 (a) b) S 1 12" the state starts two characters after it.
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
bool frame_whole(const std::string &out) {
    // The last begin decides: begin, end, begin is still half a frame, and output without any
    // begin counts as whole.
    size_t begin = out.rfind("\x1b[?2026h");
    return begin == std::string::npos || out.find("\x1b[?2026l", begin) != std::string::npos;
}

} // namespace

// The callbacks libvterm calls, each given this object as `user` and reaching the Terminal through
// `self`. The callback table is a member because libvterm keeps a pointer to it, so it must live
// as long as the emulator.
struct Terminal::Impl {
    Terminal *self;
    VTerm *vt = nullptr;
    VTermScreen *screen = nullptr;
    VTermScreenCallbacks callbacks{};

    static void output(const char *s, size_t len, void *user) {
        Terminal *t = static_cast<Impl *>(user)->self;
        // Replies of the keyboard protocol pass through here too, so turning the answers off
        // silences them as well.
        if (!t->answer_queries_ || t->master_ < 0) return;
        // Its one answer to CSI 6n comes in one piece: CSI row ; col R.
        if (!t->answer_cursor_queries_ && len > 2 && s[len - 1] == 'R') return;
        // A write may take part of the reply; the rest follows. On an error other than an
        // interruption the remainder is dropped.
        while (len > 0) {
            ssize_t n = write(t->master_, s, len);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            s += n;
            len -= static_cast<size_t>(n);
        }
    }
    static int settermprop(VTermProp prop, VTermValue *val, void *user) {
        Terminal *t = static_cast<Impl *>(user)->self;
        if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible_ = val->boolean;
        if (prop == VTERM_PROP_CURSORSHAPE) t->cursor_shape_ = val->number;
        return 1;
    }
    static int bell(void *user) {
        static_cast<Impl *>(user)->self->bells_++;
        return 1;
    }
    static int pushline(int cols, const VTermScreenCell *cells, void *user) {
        static_cast<Impl *>(user)->self->scrollback_.push_back(cells_text(cells, cols));
        return 1;
    }
};

Terminal::Terminal(int rows, int cols) : rows_(rows), cols_(cols), impl_(new Impl{this}) {
    impl_->vt = vterm_new(rows, cols);
    vterm_set_utf8(impl_->vt, 1);
    vterm_output_set_callback(impl_->vt, &Impl::output, impl_);
    impl_->screen = vterm_obtain_screen(impl_->vt);
    impl_->callbacks.settermprop = &Impl::settermprop;
    impl_->callbacks.bell = &Impl::bell;
    impl_->callbacks.sb_pushline = &Impl::pushline;
    vterm_screen_set_callbacks(impl_->screen, &impl_->callbacks, impl_);
    // The reset comes after the callbacks are set, so the starting cursor properties are reported
    // to them as well.
    vterm_screen_reset(impl_->screen, 1);
}

Terminal::~Terminal() {
    if (running()) {
        if (job_pid_ > 0) ::kill(job_pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    vterm_free(impl_->vt);
    delete impl_;
}

bool Terminal::spawn(const std::vector<std::string> &argv, const Options &o) {
    if (argv.empty() || pid_ > 0) return false;
    answer_queries_ = o.answer_queries;
    answer_cursor_queries_ = o.answer_cursor_queries;
    keyboard_protocol_ = o.keyboard_protocol;
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return false;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    const char *slave_name = ptsname(master_);
    if (!slave_name) return false;
    std::string slave_path = slave_name;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    // Size and modes are dealt with before the fork, so the program finds the right size from its
    // first query and cannot have altered the recorded modes.
    ioctl(master_, TIOCSWINSZ, &ws);
    tcgetattr(master_, &initial_modes_);

    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    int report[2] = {-1, -1};
    if (o.job_control && pipe2(report, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // Only a session leader without a terminal can take one as its controlling terminal.
        setsid();
        // O_NOCTTY is needed when none is wanted, since a session leader may acquire a terminal
        // merely by opening it.
        int slave = open(slave_path.c_str(), O_RDWR | (o.controlling_tty ? 0 : O_NOCTTY));
        if (slave < 0) _exit(126);
        if (o.controlling_tty) ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (!o.stderr_path.empty()) {
            int err = open(o.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) {
                dup2(err, 2);
                close(err);
            }
        }
        // If the slave was itself opened as 0, 1 or 2, closing it would take away a standard
        // stream.
        if (slave > 2) close(slave);
        if (!o.stdout_path.empty()) {
            int out = open(o.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                close(out);
            }
        }
        // Comes after the file, so the descriptor wins when both are given.
        if (o.stdout_fd >= 0) dup2(o.stdout_fd, 1);
        // The flag belongs to the open terminal, not to one descriptor, so the duplicates on 1 and
        // 2 share it unless they were redirected.
        if (o.nonblocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
        if (o.file_size_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(o.file_size_limit), RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const std::string &e : o.env) {
            // Split at the first '=', so "A=b=c" sets A to "b=c".
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
        // An ignored SIGPIPE would be inherited through exec; the program starts with the default
        // whatever the test process does.
        signal(SIGPIPE, SIG_DFL);
        if (o.job_control) {
            pid_t job = fork();
            if (job > 0) be_the_shell(job, report[1]);
            if (job < 0) _exit(126);
            setpgid(0, 0);
            sigset_t ttou;
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            // The new group is still in the background when it asks for the foreground, which
            // raises SIGTTOU and would stop it. The signal is unblocked afterwards because the
            // mask, too, survives exec.
            sigprocmask(SIG_BLOCK, &ttou, nullptr);
            tcsetpgrp(0, getpid());
            sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
        }
        // Left to the end because the steps above still use descriptor 0.
        for (int fd : o.closed_fds)
            close(fd);
        execvp(args[0], args.data());
        fprintf(stderr, "cannot execute %s: %s\n", args[0], strerror(errno));
        _exit(127);
    }
    if (o.job_control) {
        // With our copy of the write end open, the read below would never see the end of the pipe
        // if the child died before reporting.
        close(report[1]);
        pid_t job = -1;
        ssize_t n;
        do {
            n = read(report[0], &job, sizeof job);
        } while (n < 0 && errno == EINTR);
        close(report[0]);
        if (n != static_cast<ssize_t>(sizeof job)) return false;
        job_pid_ = job;
    }
    return true;
}

bool Terminal::stopped() const {
    if (!running()) return false;
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid()) + "/stat").c_str(), "r");
    if (!f) return false;
    char line[512] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const char *close_paren = std::strrchr(line, ')');
    // The state letter follows the last parenthesis and a space, as in "12 (demo) T 1"; the name
    // may contain parentheses of its own.
    return n > 0 && close_paren && close_paren[1] == ' ' && close_paren[2] == 'T';
}

// Goes to the screen alone: output() and reads() do not count these bytes.
void Terminal::feed_emulator(const std::string &bytes) {
    vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

// Records the raw bytes first, so output() keeps the keyboard sequences that the emulator never
// gets. Without the protocol the bytes go straight on; with it, unread_ holds back a sequence cut
// off by the end of a read until the next call completes it.
void Terminal::absorb(const char *data, size_t len) {
    output_.append(data, len);
    reads_++;
    if (!keyboard_protocol_) {
        vterm_input_write(impl_->vt, data, len);
        return;
    }
    // The keyboard protocol's sequences, which the emulator does not know,
    // are taken out in their place among the rest, so that its answer comes
    // before the answers to later questions.
    unread_.append(data, len);
    // Everything in unread_ before `from` has been dealt with.
    size_t from = 0;
    auto feed = [&](size_t to) {
        vterm_input_write(impl_->vt, unread_.data() + from, to - from);
        from = to;
    };
    for (;;) {
        size_t at = unread_.find("\x1b[", from);
        if (at == std::string::npos) {
            // A final Esc stays behind, since the next read may begin with '['.
            feed(unread_.size() - (!unread_.empty() && unread_.back() == '\x1b'));
            break;
        }
        size_t lead = at + 2, end = lead + 1;
        if (lead < unread_.size() && !strchr("<=>?", unread_[lead])) {
            feed(lead);
            continue;
        }
        while (end < unread_.size() && isdigit(static_cast<unsigned char>(unread_[end])))
            ++end;
        // Also true when nothing follows the "[" yet. After "\x1b[?2" the text before the Esc is
        // played and these four bytes wait.
        if (end >= unread_.size()) { // the rest of it is still to come
            feed(at);
            break;
        }
        // Another private sequence, such as "\x1b[?25h": it is played up to the digits, and the
        // 'h' follows with the next stretch.
        if (unread_[end] != 'u') {
            feed(end);
            continue;
        }
        feed(at);
        keyboard_sequence(unread_[lead], unread_.substr(lead + 1, end - lead - 1));
        from = end + 1;
    }
    unread_.erase(0, from);
}

// Acts on one sequence already cut out by absorb: "\x1b[>1u" arrives as '>' and "1". From flags 0
// that pushes 0 and sets 1, and "\x1b[<u" then brings 0 back. A missing number means 0, except for
// a pop, where it means one level.
void Terminal::keyboard_sequence(char leader, const std::string &digits) {
    const bool missing = digits.empty();
    const int n = missing ? 0 : std::atoi(digits.c_str());
    switch (leader) {
    case '?': {
        std::string reply = "\x1b[?" + std::to_string(keyboard_flags_) + "u";
        Impl::output(reply.data(), reply.size(), impl_);
        break;
    }
    case '>':
        keyboard_stack_.push_back(keyboard_flags_);
        keyboard_flags_ = n;
        break;
    case '<':
        for (int k = missing ? 1 : n; k > 0; --k) {
            if (keyboard_stack_.empty()) { // emptied: every flag goes
                keyboard_flags_ = 0;
                break;
            }
            keyboard_flags_ = keyboard_stack_.back();
            keyboard_stack_.pop_back();
        }
        break;
    default: // '=': the flags set in place
        keyboard_flags_ = n;
        break;
    }
}

bool Terminal::reap(bool block) {
    if (pid_ <= 0 || exited_) return exited_;
    int st = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &st, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        exited_ = true;
        status_ = st;
    }
    return exited_;
}

void Terminal::send(const std::string &bytes) {
    if (master_ < 0) return;
    const char *p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(master_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Reading meanwhile lets a program that is stuck writing its output get on and take
            // its input.
            pump(5);
            continue;
        }
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Waits for the first bytes up to the timeout, then takes what else is ready without waiting. A
// negative timeout counts as 0.
bool Terminal::pump(int timeout_ms) {
    if (master_ < 0 || eof_) {
        // With nothing left to read, the time is spent waiting for the exit, so that callers
        // looping on pump do not spin.
        if (timeout_ms > 0 && !exited_) {
            long long end = now_ms() + timeout_ms;
            while (!reap(false) && now_ms() < end)
                usleep(2000);
        }
        reap(false);
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (r <= 0) {
        reap(false);
        return false;
    }
    bool got = false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            absorb(buf, static_cast<size_t>(n));
            got = true;
            pollfd again{master_, POLLIN, 0};
            // The master is a blocking descriptor, so another read is made only when poll promises
            // data; otherwise it could hang past the timeout.
            if (poll(&again, 1, 0) > 0 && (again.revents & POLLIN)) continue;
            break;
        }
        if (n < 0 && errno == EINTR) continue;
        // Linux reports EIO on the master once the last descriptor of the slave side is closed.
        if (n == 0 || (n < 0 && errno == EIO)) eof_ = true;
        break;
    }
    reap(false);
    return got;
}

bool Terminal::wait_for_text(const std::string &utf8, int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    for (;;) {
        // Looked for before the clock is checked, so text already on the screen is found even with
        // a timeout of 0.
        if (contains(utf8)) return true;
        long long left = end - now_ms();
        if (left <= 0) return false;
        if (eof_ && exited_) return contains(utf8);
        pump(static_cast<int>(left));
    }
}

bool Terminal::wait_quiet(int quiet_ms, int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    long long last = now_ms();
    for (;;) {
        long long t = now_ms();
        if (t - last >= quiet_ms) return true;
        if (t >= end) return false;
        if (eof_ && exited_) return true;
        // Sleeps until the silence would be long enough or the time is up. With 150 ms of quiet
        // asked, output at 100 ms moves the earliest success to 250 ms.
        long long wait = std::min(last + quiet_ms - t, end - t);
        if (pump(static_cast<int>(wait))) last = now_ms();
    }
}

bool Terminal::wait_exit(int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    while (!reap(false)) {
        long long left = end - now_ms();
        if (left <= 0) return false;
        // Pumping keeps the program from blocking on a full terminal and so never ending. The
        // slices are short because an exit does not necessarily wake poll.
        pump(static_cast<int>(std::min<long long>(left, 20)));
    }
    // What was written just before the exit may still be waiting, and callers expect output() and
    // the screen to be complete.
    while (pump(0)) {
    }
    return true;
}

bool Terminal::wait_until(const std::function<bool()> &done, int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    while (!done()) {
        if (now_ms() >= end) return false;
        pump(20);
    }
    return true;
}

bool Terminal::wait_settled(int timeout_ms) {
    return wait_until(
        [&] {
            // The order matters: what the program wrote before it entered poll is already in the
            // terminal, so draining afterwards picks it up. Draining first could miss a frame
            // written in between.
            if (!group_in_poll(tcgetpgrp(master_))) return false;
            while (pump(0)) {
            }
            return frame_whole(output_);
        },
        timeout_ms);
}

void Terminal::close_terminal() {
    if (master_ >= 0) {
        // Closing the master discards what has not been read, so that is taken in first. With
        // master_ at -1, send and modes give up at once, while the screen stays readable.
        while (pump(0)) {
        }
        close(master_);
        master_ = -1;
    }
}

void Terminal::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(impl_->vt, rows, cols);
    if (master_ >= 0) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
}

void Terminal::kill(int sig) {
    // After the exit has been collected the pid may be given to another process, so no signal is
    // sent then.
    if (running()) ::kill(pid(), sig);
}

bool Terminal::exited_normally() const {
    return exited_ && WIFEXITED(status_);
}
int Terminal::exit_code() const {
    return exited_normally() ? WEXITSTATUS(status_) : -1;
}
int Terminal::term_signal() const {
    return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

static Colour colour_of(const VTermScreen *screen, VTermColor c, bool fg) {
    Colour out;
    out.is_default = fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c);
    // Default and index are read before the conversion, which turns the local copy `c` into plain
    // RGB.
    if (VTERM_COLOR_IS_INDEXED(&c)) out.index = c.indexed.idx;
    vterm_screen_convert_color_to_rgb(screen, &c);
    out.rgb = (uint32_t(c.rgb.red) << 16) | (uint32_t(c.rgb.green) << 8) | c.rgb.blue;
    return out;
}

Cell Terminal::cell(int row, int col) const {
    Cell out;
    VTermScreenCell c{};
    VTermPos pos{row - 1, col - 1};
    // A position outside the screen yields the default Cell, a blank; rows and columns count from
    // 0 in libvterm, so cell(1, 1) asks for 0, 0.
    if (!vterm_screen_get_cell(impl_->screen, pos, &c)) return out;
    out.ch = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
    out.width = c.width; // NOLINT(bugprone-signed-char-misuse): 1 or 2, in libvterm's plain char
    out.fg = colour_of(impl_->screen, c.fg, true);
    out.bg = colour_of(impl_->screen, c.bg, false);
    out.bold = c.attrs.bold;
    out.underline = c.attrs.underline != 0;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    return out;
}

std::string Terminal::row_text(int row) const {
    std::vector<VTermScreenCell> cells(static_cast<size_t>(cols_));
    for (int x = 0; x < cols_; ++x)
        vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, x}, &cells[static_cast<size_t>(x)]);
    return cells_text(cells.data(), cols_);
}

std::string Terminal::screen_text() const {
    std::string s;
    for (int r = 1; r <= rows_; ++r)
        s += row_text(r) + "\n";
    return s;
}

bool Terminal::contains(const std::string &utf8) const {
    // Each row ends in '\n', so a text wrapped over two rows is not found.
    return screen_text().find(utf8) != std::string::npos;
}

int Terminal::cursor_row() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &p);
    return p.row + 1;
}

int Terminal::cursor_col() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &p);
    return p.col + 1;
}

bool Terminal::modes(termios &out) const {
    if (master_ < 0) return false;
    return tcgetattr(master_, &out) == 0;
}

Options program_options(const std::string &cwd) {
    Options o;
    o.cwd = cwd;
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor", "DISPLAY", "WAYLAND_DISPLAY",
             "SDL_AUDIODRIVER=dummy"};
    o.stderr_path = "/dev/null";
    return o;
}

void key(Terminal &t, const std::string &bytes) {
    t.send(bytes);
    // A program that draws nothing costs 150 ms. The result is ignored, so output still flowing
    // after two seconds is not reported.
    t.wait_quiet(150, 2000);
}

} // namespace pty_vterm
