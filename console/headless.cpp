/*
 * Runs a program on scripted input by acting as the console's display. reset() comes first, since
 * it discards the script, clock and frames; keys and closes are then queued, and run() calls the
 * program. Each present() stores a copy of the screen, and wait_input() moves the virtual clock to
 * the next entry or the deadline and delivers what is due. The results stay in `st` for the query
 * functions until the next reset().
 */
#include "headless.h"
#include "backend.h"
#include "close_request.h"
#include "cp437.h"

#include <cstdio>
#include <stdexcept>

namespace headless {
namespace {

struct State {
    Options opt;
    long long clock = 0;
    std::vector<Key> script; // in arrival order
    // Entries before this index have been delivered.
    size_t next = 0;
    std::vector<Frame> frames;
    std::vector<Event> events;
    int bells = 0;
    std::string redirected;
    FILE *saved_stdout = nullptr;
    bool shut = false;
};

State st;

ssize_t capture_write(void *, const char *buf, size_t len) {
    st.redirected.append(buf, len);
    return static_cast<ssize_t>(len);
}

void restore_stdout() {
    if (st.saved_stdout) {
        FILE *hook = stdout;
        stdout = st.saved_stdout;
        st.saved_stdout = nullptr;
        fclose(hook);
    }
}

class Headless final : public con::Backend {
  public:
    int start(con::Screen &s) override {
        s.set_mode(st.opt.mode);
        s.cursor_x = st.opt.cursor_x;
        s.cursor_y = st.opt.cursor_y;
        s.fill(' ', static_cast<uint8_t>(st.opt.normal_attr));
        return st.opt.normal_attr;
    }
    void present(const con::Screen &s, bool) override {
        st.frames.push_back(Frame{st.clock, Shown::kOutput, s});
        fresh_frame_ = true;
    }
    void wait_input(long long deadline, con::KeyQueue &q) override {
        // present() is not told why it was called, so the wait that follows labels the frame; one
        // with no wait after it stays kOutput.
        if (fresh_frame_) st.frames.back().why = deadline < 0 ? Shown::kKeyWait : Shown::kDelay;
        fresh_frame_ = false;
        if (st.next >= st.script.size()) {
            // Nothing is left that could end an endless wait, so the exception carries control out
            // of the program to run().
            if (deadline < 0) throw ScriptEnd{};
            st.clock = std::max(st.clock, deadline);
            return;
        }
        long long at = st.script[st.next].at_ms;
        // A key due later stays queued: at clock 0, a delay to 100 with a key at 150 only moves
        // the clock to 100. A key due exactly at the deadline is delivered.
        if (deadline >= 0 && at > deadline) {
            st.clock = std::max(st.clock, deadline);
            return;
        }
        st.clock = std::max(st.clock, at);
        while (st.next < st.script.size() && st.script[st.next].at_ms <= st.clock) {
            const Key &k = st.script[st.next++];
            if (k.close)
                con::user_closed_display();
            else
                q.push(k.byte);
        }
    }
    long long now_ms() override { return st.clock; }
    void bell() override { st.bells++; }
    bool stdout_is_display() override { return st.opt.stdout_is_display; }
    void shutdown(const con::Screen &) override { st.shut = true; }

    bool fresh_frame_ = false;
};

Headless the_backend;

} // namespace

std::vector<unsigned char> text(const std::string &s) {
    return {s.begin(), s.end()};
}
std::vector<unsigned char> ext(unsigned char scan) {
    return {0, scan};
}
std::vector<unsigned char> ext(pckeys::Key key, pckeys::Modifier mod) {
    return ext(pckeys::scan(key, mod));
}

// The order matters: both hooks are taken off stdout while their saved pointers still exist, and
// only then is the state replaced. Clearing fresh_frame_ keeps wait_input() from calling back() on
// the emptied frame list.
void reset(const Options &o) {
    con::reset_core();
    the_backend.fresh_frame_ = false;
    restore_stdout();
    st = State{};
    st.opt = o;
    if (!o.stdout_is_display) {
        cookie_io_functions_t io = {nullptr, capture_write, nullptr, nullptr};
        FILE *hook = fopencookie(nullptr, "w", io);
        if (!hook) throw std::runtime_error("fopencookie failed");
        fflush(stdout);
        setvbuf(hook, nullptr, _IONBF, 0);
        st.saved_stdout = stdout;
        stdout = hook;
    }
}

void keys_at(long long at_ms, const std::vector<unsigned char> &bytes) {
    for (unsigned char b : bytes)
        key_at(at_ms, b);
}

namespace {
// Keeps the undelivered part sorted by time, equal times in call order: into 10, 20, 20 a key at
// 20 goes last and one at 15 goes second.
void queue(const Key &k) {
    size_t i = st.script.size();
    while (i > st.next && st.script[i - 1].at_ms > k.at_ms)
        --i;
    st.script.insert(st.script.begin() + static_cast<long>(i), k);
}
} // namespace

void key_at(long long at_ms, unsigned char byte) {
    queue(Key{at_ms, byte});
}
void close_at(long long at_ms) {
    queue(Key{at_ms, 0, true});
}

long long now() {
    return st.clock;
}
const con::Screen &screen() {
    return con::current_screen();
}
const std::vector<Frame> &frames() {
    return st.frames;
}
void record(const std::string &what) {
    st.events.push_back(Event{st.clock, what});
}
const std::vector<Event> &events() {
    return st.events;
}
int bells() {
    return st.bells;
}
const std::string &redirected_stdout() {
    return st.redirected;
}
bool shut_down() {
    return st.shut;
}

std::string row_text(const con::Screen &s, int row) {
    std::string out;
    for (int x = 1; x <= con::kCols; ++x)
        cp437::append_utf8(out, s.ch(x, row));
    return out;
}

std::string row_text(int row) {
    return row_text(screen(), row);
}

int run(int (*program)()) {
    try {
        return program();
    } catch (const ScriptEnd &) {
        return -1;
    }
}

int run(int (*program_main)(int, char **)) {
    // A lambda converts to a plain function pointer only without captures, so program_main travels
    // in a static.
    static int (*started)(int, char **);
    started = program_main;
    return run([] {
        char name[] = "headless";
        char *argv[] = {name, nullptr};
        return started(1, argv);
    });
}

} // namespace headless

namespace con {
Backend &backend() {
    return headless::the_backend;
}
} // namespace con
