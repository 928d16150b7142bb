// Bytes and CPU time of the terminal display beside ncurses for the same
// screens, and the display's key latency and idle cost in a pseudo-terminal.
#include "bench_pictures.h"
#include "curses_screen.h"
#include "cp437.h"
#include "frame_writer.h"
#include "pty_vterm.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Screen = con::Screen;

// CPU time of this whole process, not wall time: waiting costs nothing, and both the frame writer
// and ncurses are covered because they run in here.
double cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A change from one screen to the next, repeated for timing.
struct Scenario {
    const char *name;
    int rows;
    std::function<void(Screen &)> before;
    std::function<void(Screen &, int step)> after; // step 0 is the measured one
};

// The two figures come from different steps: bytes from step 0 alone, cpu_us as the mean over the
// steps after it.
struct Result {
    size_t bytes = 0;
    double cpu_us = 0;
};

constexpr int kRepeats = 300;

// CPU per frame over the scenario's further steps, each drawn by `draw`.
template <class Draw> double cpu_us_per_frame(const Scenario &sc, Screen &s, Draw draw) {
    // The clock also covers sc.after, which changes the screen before each draw. That cost is in
    // both displays' figures alike. Milliseconds become microseconds a frame, so 6 ms over 300
    // steps gives 20.
    double t0 = cpu_ms();
    for (int i = 1; i <= kRepeats; ++i) {
        sc.after(s, i);
        draw(s);
    }
    return (cpu_ms() - t0) * 1000 / kRepeats;
}

// The terminal display's frame writer, exactly as the backend runs it.
Result ours(const Scenario &sc, term::ColourDepth depth) {
    term::Capabilities caps;
    caps.depth = depth;
    term::FrameWriter w(caps);
    w.set_terminal_size(sc.rows, 80);
    Screen a, b;
    sc.before(a);
    // The opening frame's bytes are dropped, so the count below holds only the change from a to b.
    w.frame(a);
    Result r;
    // The step works on a copy of the first screen, as it would in a running program, so whatever
    // it leaves alone stays equal between the two frames.
    b = a;
    sc.after(b, 0);
    r.bytes = w.frame(b).size();
    r.cpu_us = cpu_us_per_frame(sc, b, [&](const Screen &s) { w.frame(s); });
    return r;
}

// ncurses on a file, for the same screens.
class Curses {
  public:
    // Members are initialised in the order they are declared, so both files are open by the time
    // screen_ receives their pointers. Moving screen_ above them would hand ncurses pointers not
    // yet set.
    Curses(const char *term_name, int rows, term::ColourDepth depth)
        : out_(tmpfile()), in_(fopen("/dev/null", "r")),
          screen_(term_name, rows, depth, out_.get(), in_.get()) {}
    void draw(const Screen &s) { screen_.draw(s); }
    // Total bytes ncurses has sent so far, taken as the size of its output file. The flush comes
    // first because fstat does not see bytes still held in the stdio buffer.
    size_t written() {
        fflush(out_.get());
        struct stat st;
        fstat(fileno(out_.get()), &st);
        return static_cast<size_t>(st.st_size);
    }

  private:
    struct Close {
        void operator()(FILE *f) const { fclose(f); }
    };
    // Closed after ncurses has written its last bytes to them.
    std::unique_ptr<FILE, Close> out_, in_;
    CursesScreen screen_;
};

// The same steps as ours, with bytes found as the difference of two file sizes because ncurses
// writes them out instead of returning them.
Result theirs(const Scenario &sc, term::ColourDepth depth) {
    // The terminal kind has to suit the depth: CursesScreen passes raw palette values as colour
    // numbers for true colour, and indexes into the 256 colours otherwise.
    const char *name = depth == term::ColourDepth::kTrueColour ? "xterm-direct" : "xterm-256color";
    Curses c(name, sc.rows, depth);
    Screen a, b;
    sc.before(a);
    c.draw(a);
    b = a;
    sc.after(b, 0);
    // Read after the first draw, so the start-up sequences and the opening picture are not
    // counted.
    size_t start = c.written();
    c.draw(b);
    Result r;
    r.bytes = c.written() - start;
    r.cpu_us = cpu_us_per_frame(sc, b, [&](const Screen &s) { c.draw(s); });
    return r;
}

// Even steps draw the whole picture over what is there; odd steps wipe the
// screen, so every measured frame paints the picture afresh.
std::function<void(Screen &, int)> picture_then_wipe(void (*draw)(Screen &)) {
    return [draw](Screen &s, int step) {
        if (step % 2) {
            s.wipes++;
            s.fill(' ', con::kNormalAttr);
            return;
        }
        // The count is put back after drawing, so a wipe made by the picture function itself does
        // not show; only the odd steps advance it.
        unsigned w = s.wipes;
        draw(s);
        s.wipes = w;
    };
}

std::vector<Scenario> scenarios() {
    auto blank25 = [](Screen &s) {
        s = Screen{};
        s.fill(' ', con::kNormalAttr);
        s.cursor_type = con::kCursorHidden;
    };
    auto blank50 = [blank25](Screen &s) {
        // blank25 replaces the whole Screen, so it has to run before the mode is set, or the
        // 50-row mode would be lost.
        blank25(s);
        s.set_mode(con::kTextMode50);
    };
    return {
        {"(a) full 80x25 form", 25, blank25, picture_then_wipe(bench_pictures::form)},
        {"(b) full 80x50 picture", 50, blank50, picture_then_wipe(bench_pictures::art)},
        {"(c) menu highlight moves", 50, [](Screen &s) { bench_pictures::menu(s, 0); },
         [](Screen &s, int step) { bench_pictures::menu(s, (step + 1) % 2); }},
        {"(d) one typed character", 25,
         [](Screen &s) {
             bench_pictures::form(s);
             s.cursor_type = con::kCursorUnderline;
             s.cursor_x = 25;
             s.cursor_y = 6;
         },
         [](Screen &s, int step) {
             // Typing runs through columns 25 to 34 and starts over: step 13 puts 'n' in column 28
             // and the cursor in column 29.
             int x = 25 + step % 10;
             if (x == 25) {
                 // Back at the first column, the ten cells of the field are reset before the new
                 // character goes in. This also happens at step 0, the measured one.
                 for (int i = 0; i < 10; ++i)
                     s.cell(25 + i, 6)[0] = 0xFA, s.cell(25 + i, 6)[1] = 0x18;
             }
             s.cell(x, 6)[0] = static_cast<uint8_t>('a' + step % 26);
             s.cell(x, 6)[1] = 0x1B;
             s.cursor_x = x + 1;
         }},
        {"(e) 16-row window scrolls one row", 25, [](Screen &s) { bench_pictures::viewer(s, 10); },
         [](Screen &s, int step) { bench_pictures::viewer(s, 11 + step % 140); }},
    };
}

// Repainting the 16 rows of the window, the reference for the scroll goal.
size_t window_repaint_bytes(term::ColourDepth depth) {
    // Takes three frames: the viewer at row 10, the same with its window blanked, then the viewer
    // at row 11. Only the last is counted. It ends on the picture that step 0 of the scroll
    // scenario shows, so the two byte counts are comparable.
    term::Capabilities caps;
    caps.depth = depth;
    term::FrameWriter w(caps);
    Screen a;
    bench_pictures::viewer(a, 10);
    w.frame(a);
    Screen b = a;
    // Rows 5 to 20 are the 16 rows of the window. Only the characters are blanked; the attributes
    // stay.
    for (int y = 5; y <= 20; ++y)
        for (int x = 1; x <= 80; ++x)
            b.cell(x, y)[0] = ' ';
    w.frame(b);
    Screen c;
    bench_pictures::viewer(c, 11);
    return w.frame(c).size();
}

long proc_field(pid_t pid, const char *file, const char *key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return atol(line.c_str() + strlen(key));
    return -1;
}

long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name is in parentheses and may hold spaces or parentheses itself, so fields are
    // counted from the last ')'. Two characters on is field 3; the loop passes over fields 3 to
    // 13, leaving user and system time, 14 and 15.
    size_t p = s.rfind(')');
    std::istringstream f(s.substr(p + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        f >> skip;
    long ut = 0, st = 0;
    f >> ut >> st;
    return ut + st;
}

// Milliseconds from a key sent to the first byte of the frame that shows it,
// each key `times` over, in the glyph demo (which echoes every key).
std::vector<double> key_latency(const char *demo, bool keyboard_protocol, const std::string &key,
                                int times) {
    pty_vterm::Terminal t(25, 80);
    pty_vterm::Options o;
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
    o.keyboard_protocol = keyboard_protocol;
    std::vector<double> lat;
    // An empty result tells the caller that the demo did not start.
    if (!t.spawn({demo}, o) || !t.wait_for_text("keys:", 3000)) return lat;
    t.wait_quiet(100, 3000);
    for (int i = 0; i < times; ++i) {
        // Noted before the key goes out, so that any growth afterwards marks the reply.
        size_t before = t.bytes_written();
        auto t0 = std::chrono::steady_clock::now();
        t.send(key);
        while (t.bytes_written() == before && t.pump(1000)) {
        }
        auto t1 = std::chrono::steady_clock::now();
        lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Lets the rest of this frame arrive; late bytes would otherwise be taken for the answer
        // to the next key.
        t.wait_quiet(5, 500);
    }
    t.send("\x11");
    t.wait_exit(2000);
    return lat;
}

void esc_figures(const char *demo) {
    struct Row {
        const char *what;
        bool protocol;
        const char *key;
        double goal_ms; // 0: none
    } rows[] = {
        {"Esc, legacy terminal (the wait that tells it from a sequence)", false, "\x1b", 0},
        {"Esc, keyboard protocol (CSI 27 u)", true, "\x1b[27u", 1},
        {"Enter, beside them", false, "\r", 0},
    };
    printf("key to screen, 20 presses each, interleaved by kind: min / median / max\n");
    std::vector<double> all[std::size(rows)];
    // Four rounds of five presses make the 20 for each kind, and every call starts a fresh demo.
    // Taking the kinds in turn spreads changes in machine load over all of them.
    for (int round = 0; round < 4; ++round)
        for (size_t r = 0; r < std::size(rows); ++r) {
            std::vector<double> l = key_latency(demo, rows[r].protocol, rows[r].key, 5);
            all[r].insert(all[r].end(), l.begin(), l.end());
        }
    for (size_t r = 0; r < std::size(rows); ++r) {
        if (all[r].empty()) {
            printf("  %s: glyph demo did not start\n", rows[r].what);
            continue;
        }
        std::sort(all[r].begin(), all[r].end());
        // With 20 values this is index 10, the upper of the two middle ones, not their mean.
        double median = all[r][all[r].size() / 2];
        printf("  %-62s %.3f / %.3f / %.3f ms", rows[r].what, all[r].front(), median,
               all[r].back());
        if (rows[r].goal_ms > 0)
            printf(" (goal <= %.0f ms) %s", rows[r].goal_ms,
                   median <= rows[r].goal_ms ? "ok" : "MISSED");
        printf("\n");
    }
}

void live_figures(const char *demo) {
    pty_vterm::Terminal t(25, 80);
    pty_vterm::Options o;
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
    if (!t.spawn({demo}, o) || !t.wait_for_text("keys:", 3000)) {
        printf("glyph demo did not start\n");
        return;
    }
    t.wait_quiet(100, 3000);
    std::vector<double> lat;
    for (int i = 0; i < 60; ++i) {
        size_t before = t.bytes_written();
        auto t0 = std::chrono::steady_clock::now();
        t.send(std::string(1, static_cast<char>('a' + i % 26))); // a new byte changes the key row
        while (t.bytes_written() == before && t.pump(1000)) {
        }
        auto t1 = std::chrono::steady_clock::now();
        lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        t.wait_quiet(5, 500);
    }
    std::sort(lat.begin(), lat.end());
    printf("key to screen (pty round trip): median %.3f ms, worst %.3f ms (goal <= 2 ms) %s\n",
           lat[lat.size() / 2], lat.back(), lat[lat.size() / 2] <= 2.0 ? "ok" : "MISSED");

    // The last key's output has to be finished before the baselines are read, or it would count as
    // idle activity.
    t.wait_quiet(100, 2000);
    size_t bytes0 = t.bytes_written();
    // Both kinds of context switch are added up, so a wake-up shows whether the demo gave up the
    // CPU itself or was preempted. The verdict below needs no new switches and no new bytes; CPU
    // ticks are only printed.
    long sw0 = proc_field(t.pid(), "status", "voluntary_ctxt_switches:") +
               proc_field(t.pid(), "status", "nonvoluntary_ctxt_switches:");
    long cpu0 = cpu_ticks(t.pid());
    t.pump(1000);
    long sw1 = proc_field(t.pid(), "status", "voluntary_ctxt_switches:") +
               proc_field(t.pid(), "status", "nonvoluntary_ctxt_switches:");
    long cpu1 = cpu_ticks(t.pid());
    printf("idle in getch for 1 s: %zu bytes written, %ld wake-ups, %ld CPU ticks %s\n",
           t.bytes_written() - bytes0, sw1 - sw0, cpu1 - cpu0,
           t.bytes_written() == bytes0 && sw1 == sw0 ? "ok" : "MISSED");
    t.send("\x11");
    t.wait_exit(2000);
}

} // namespace

int main(int argc, char **argv) {
    setlocale(LC_ALL, "C.UTF-8");
    // A TERMINFO given by the caller wins. It must be in place before the first Curses object,
    // whose newterm looks up the terminal description.
    if (!getenv("TERMINFO")) setenv("TERMINFO", BENCH_TERMINFO, 1);
    bool ok = true;
    for (term::ColourDepth depth :
         {term::ColourDepth::kTrueColour, term::ColourDepth::kPalette256}) {
        printf("\n%s colour             ours bytes  ncurses bytes  ratio   ours us  ncurses us  "
               "ratio\n",
               depth == term::ColourDepth::kTrueColour ? "24-bit" : "256   ");
        for (const Scenario &sc : scenarios()) {
            Result a = ours(sc, depth), b = theirs(sc, depth);
            printf("%-34s %8zu %14zu %7.2f %9.1f %11.1f %6.2f%s\n", sc.name, a.bytes, b.bytes,
                   double(a.bytes) / double(b.bytes), a.cpu_us, b.cpu_us, a.cpu_us / b.cpu_us,
                   a.bytes > b.bytes ? "  MORE BYTES THAN NCURSES" : "");
            // Byte counts alone decide the exit status; the CPU times are only shown.
            ok = ok && a.bytes <= b.bytes;
            // Scenarios are recognised by the letter at index 1 of their name, as in "(d) one
            // typed character", so relettering one moves or drops its extra check.
            if (sc.name[1] == 'd') {
                printf("    typed character: %zu bytes (goal <= 32) %s\n", a.bytes,
                       a.bytes <= 32 ? "ok" : "MISSED");
                ok = ok && a.bytes <= 32;
            }
            if (sc.name[1] == 'e') {
                size_t repaint = window_repaint_bytes(depth);
                printf("    scroll vs repainting the 16 rows: %zu / %zu = %.2f (goal <= 0.25) %s\n",
                       a.bytes, repaint, double(a.bytes) / double(repaint),
                       a.bytes * 4 <= repaint ? "ok" : "MISSED");
                // The 0.25 goal in whole numbers: 100 bytes pass against a repaint of 400, 101 do
                // not.
                ok = ok && a.bytes * 4 <= repaint;
            }
        }
    }
    printf("\n");
    // These two print their own verdicts and return nothing, so a missed latency or idle goal
    // leaves the exit status unchanged.
    live_figures(argc > 1 ? argv[1] : GLYPH_DEMO);
    esc_figures(argc > 1 ? argv[1] : GLYPH_DEMO);
    return ok ? 0 : 1;
}
