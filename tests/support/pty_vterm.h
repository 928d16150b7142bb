// A program run in a pseudo-terminal whose output is played into a terminal
// emulator (libvterm), so a test can read the screen exactly as a user sees it.
//
// Usage:
//   pty_vterm::Terminal t(25, 80);                 // rows, columns
//   pty_vterm::Options o;
//   o.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};   // "NAME" alone unsets
//   t.spawn({"build/bin/glyph_demo", "--flag"}, o);
//   t.wait_for_text("Press a key", 2000);          // false on timeout
//   t.send("\x1b[A");                               // bytes typed on the keyboard
//   t.wait_quiet(100, 2000);                        // output idle for 100 ms
//   pty_vterm::Cell c = t.cell(1, 1);               // row, column: 1-based
//   c.ch; c.fg.rgb; c.bg.index; c.blink; t.cursor_row(); t.cursor_visible();
//   t.row_text(3);                                  // UTF-8, trailing blanks kept
//   t.resize(20, 60);                               // the program gets SIGWINCH
//   t.kill(SIGTERM); t.wait_exit(2000); t.exit_code();
//   t.output();                                     // every byte it wrote
//
// Queries the program sends (cursor position report, device attributes) are
// answered by the emulator, as a real terminal would.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pty_vterm {

struct Colour {
    bool is_default = true; // the terminal's default colour (no SGR colour set)
    int index = -1;         // palette index 0-255 when set as an indexed colour, else -1
    uint32_t rgb = 0;       // 0xRRGGBB as shown (indexed colours through the emulator's palette)
};

struct Cell {
    char32_t ch = U' '; // an empty cell reads as a blank
    int width = 1;
    Colour fg, bg;
    bool bold = false, underline = false, blink = false, reverse = false;
};

struct Options {
    std::string cwd;              // empty: the test's working directory
    std::vector<std::string> env; // "NAME=VALUE" sets, "NAME" unsets, on top of ours
    // Where the program's standard error goes; empty: the terminal as well.
    std::string stderr_path;
    // Off: the terminal is not the program's controlling terminal, so closing
    // it gives the program end of input instead of SIGHUP.
    bool controlling_tty = true;
    bool answer_queries = true; // let the emulator reply to CSI 6n and the like
    // Off: the cursor position query alone goes unanswered, as in terminals
    // that ignore it; the device attributes are still answered.
    bool answer_cursor_queries = true;
    // Answers CSI ? u and keeps the progressive keyboard protocol's stack of
    // modes (CSI > flags u pushes, CSI < n u pops), as kitty and foot do.
    bool keyboard_protocol = false;
    // As an interactive shell runs it: in a process group of its own that is
    // the terminal's foreground group, under a session leader that stays (so
    // SIGTSTP stops it). pid() and kill() then mean the program itself.
    bool job_control = false;
    std::vector<int> closed_fds;    // descriptors closed when it starts
    std::string stdout_path;        // standard output into this file instead
    int stdout_fd = -1;             // or onto this descriptor of ours (a pipe)
    bool nonblocking = false;       // the terminal's descriptors left O_NONBLOCK
    long long file_size_limit = -1; // RLIMIT_FSIZE in bytes; -1 leaves it
};

class Terminal {
  public:
    Terminal(int rows, int cols);
    ~Terminal(); // kills a program still running
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // Starts argv[0] (searched on PATH when it has no slash). False when the
    // terminal could not be made; a program that cannot be executed exits 127.
    bool spawn(const std::vector<std::string> &argv, const Options &o = Options{});
    // Bytes into the emulator before the program starts, e.g. a shell's
    // earlier output, so the program finds the cursor where a user would.
    void feed_emulator(const std::string &bytes);

    void send(const std::string &bytes);
    // Reads what the program wrote for up to `timeout_ms`; true if anything came.
    bool pump(int timeout_ms);
    bool wait_for_text(const std::string &utf8, int timeout_ms);
    bool wait_quiet(int quiet_ms, int timeout_ms);
    bool wait_exit(int timeout_ms);
    // Reads what the program writes until `done()` holds; false after `timeout_ms`.
    bool wait_until(const std::function<bool()> &done, int timeout_ms);
    // Waits until the program has drawn all it had to and waits for a key: a
    // process of the terminal's foreground group sits in poll, and no frame
    // is half read.
    bool wait_settled(int timeout_ms);
    // Closes our side: the program sees a hang-up / end of input.
    void close_terminal();
    void resize(int rows, int cols);
    void kill(int sig);

    bool running() const { return pid_ > 0 && !exited_; }
    // The program is stopped (job control).
    bool stopped() const;
    bool exited_normally() const;
    int exit_code() const;   // -1 unless it exited normally
    int term_signal() const; // 0 unless a signal ended it
    pid_t pid() const { return job_pid_ > 0 ? job_pid_ : pid_; }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Cell cell(int row, int col) const;
    std::string row_text(int row) const;
    std::string screen_text() const; // all rows, '\n' after each
    bool contains(const std::string &utf8) const;
    int cursor_row() const; // 1-based
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_shape() const {
        return cursor_shape_;
    } // VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline, 3 bar
    int bells() const { return bells_; }
    // The keyboard protocol's flags now, and how many modes are pushed.
    int keyboard_flags() const { return keyboard_flags_; }
    size_t keyboard_pushes() const { return keyboard_stack_.size(); }
    // Rows that scrolled off the top, oldest first.
    const std::vector<std::string> &scrollback() const { return scrollback_; }

    const std::string &output() const { return output_; }
    size_t bytes_written() const { return output_.size(); }
    // Number of read() calls that returned data: a rough count of writes.
    size_t reads() const { return reads_; }

    // The terminal's modes as the program's side sees them now (also after it
    // ended, while this object lives).
    bool modes(termios &out) const;
    // The modes the terminal had when the program started.
    const termios &initial_modes() const { return initial_modes_; }
    int master_fd() const { return master_; }

  private:
    struct Impl;
    void absorb(const char *data, size_t len);
    void keyboard_sequence(char leader, const std::string &digits);
    bool reap(bool block);
    friend struct Impl;

    int rows_, cols_;
    int master_ = -1;
    pid_t pid_ = -1;
    pid_t job_pid_ = -1; // the program under the stand-in shell
    bool exited_ = false;
    int status_ = 0;
    bool eof_ = false;
    std::string output_;
    size_t reads_ = 0;
    bool cursor_visible_ = true;
    int cursor_shape_ = 1;
    int bells_ = 0;
    std::vector<std::string> scrollback_;
    termios initial_modes_{};
    bool answer_queries_ = true;
    bool answer_cursor_queries_ = true;
    bool keyboard_protocol_ = false;
    int keyboard_flags_ = 0;
    std::vector<int> keyboard_stack_;
    std::string unread_; // output not yet played into the emulator
    Impl *impl_;
};

// For a full-screen program of ours in a colour terminal: no display to open
// a window on, no sound device, standard error dropped; run in `cwd`.
Options program_options(const std::string &cwd = "");

// Types `bytes` and waits until the program has drawn its answer; the pause
// also keeps a lone Esc from being taken for the start of a sequence.
void key(Terminal &t, const std::string &bytes);

} // namespace pty_vterm
