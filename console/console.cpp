// The console operations on the in-memory display; backends only show it.
#include "console.h"
#include "backend.h"
#include "close_request.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace con {
namespace {

struct Core {
    bool started = false;
    Screen screen;
    KeyQueue keys;
    int normal_attr = kNormalAttr;
    int current_attr = kNormalAttr;
    FILE *saved_stdout = nullptr;
};

Core g;

void wipe(uint8_t attr) {
    g.screen.fill(' ', attr);
    g.screen.wipes++;
}

#ifdef __EMSCRIPTEN__
// The C library there keeps its stdout fixed: unbuffered, its writes reach
// stdout_to_console through the web display's output (console/web).
void hook_stdout() {
    fflush(stdout);
    setvbuf(stdout, nullptr, _IONBF, 0);
    g.saved_stdout = stdout;
}
void unhook_stdout() {
    g.saved_stdout = nullptr;
}
#else
// Takes over writes to the replaced stdout and shows each one at once. It reports all bytes as
// taken, since stdio treats a shorter count as an error.
ssize_t stdout_write(void *, const char *buf, size_t len) {
    teletype(buf, len);
    backend().present(g.screen, !g.keys.empty());
    return static_cast<ssize_t>(len);
}

// Bytes already buffered are flushed to the old stream before the swap, so they do not land on the
// console. If the cookie stream cannot be made, stdout stays as it was.
void hook_stdout() {
    cookie_io_functions_t io = {nullptr, stdout_write, nullptr, nullptr};
    FILE *hook = fopencookie(nullptr, "w", io);
    if (!hook) return;
    fflush(stdout);
    setvbuf(hook, nullptr, _IONBF, 0);
    g.saved_stdout = stdout;
    stdout = hook;
}

void unhook_stdout() {
    if (!g.saved_stdout) return;
    FILE *hook = stdout;
    stdout = g.saved_stdout;
    g.saved_stdout = nullptr;
    fclose(hook);
}
#endif

// Runs at exit. `started` stays true until the end because flushing stdout can reach teletype()
// and so core(), which would otherwise start the display again.
void finish() {
    if (!g.started) return;
    fflush(stdout);
    backend().present(g.screen, false);
    backend().shutdown(g.screen);
    unhook_stdout();
    g.started = false;
}

Core &core() {
    if (!g.started) {
        g.started = true;
        wipe(kNormalAttr);
        g.screen.wipes = 0;
        // Bit 7 is dropped so that normal text does not blink: 0x87 under the cursor gives 0x07.
        g.normal_attr = backend().start(g.screen) & 0x7F;
        g.current_attr = g.normal_attr;
        // Standard output goes through the console so that printf lands at
        // the cursor like DOS's teletype output, not over our picture.
        if (backend().stdout_is_display()) hook_stdout();
        // Static rather than a field of Core, so a restart after reset_core() does not register
        // finish() twice.
        static bool registered = false;
        if (!registered) {
            registered = true;
            atexit(finish);
        }
    }
    return g;
}

bool rect_ok(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= kCols && bottom <= g.screen.rows && left <= right &&
           top <= bottom;
}

void scroll_up(uint8_t fill_attr) {
    Screen &s = g.screen;
    // Rows 2 to the last move up by one; the two ranges overlap, so this must be memmove, not
    // memcpy.
    memmove(s.cells, s.cell(1, 2), row_bytes(kCols) * static_cast<size_t>(s.rows - 1));
    for (int x = 1; x <= kCols; ++x) {
        uint8_t *c = s.cell(x, s.rows);
        c[0] = ' ';
        c[1] = fill_attr;
    }
}

// Moves the cursor on after a character, wrapping and scrolling as the
// console output of the PC does.
void settle_cursor(uint8_t fill_attr) {
    Screen &s = g.screen;
    // The wrap comes first because it can push the cursor below the last row: a character in the
    // bottom right cell scrolls at once.
    if (s.cursor_x > kCols) {
        s.cursor_x = 1;
        s.cursor_y++;
    }
    if (s.cursor_y > s.rows) {
        scroll_up(fill_attr);
        s.cursor_y = s.rows;
    }
}

void flush_stdout() {
    if (g.saved_stdout) fflush(stdout);
}

// How the two kinds of console output differ.
struct OutputStyle {
    // Standard output goes through the DOS runtime, which sends a newline as
    // CR LF; cprintf sends it as it is.
    bool newline_returns;
    // cprintf writes its attribute with each character (and into a row that
    // scrolls in); teletype output keeps the cell's, -1.
    int attr;
};

// Characters at the cursor, with the control codes the PC's console output
// acts on: BEL, BS, LF and CR.
void put_text(const char *text, size_t len, OutputStyle style) {
    Screen &s = g.screen;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case 7:
            backend().bell();
            break;
        case 8:
            if (s.cursor_x > 1) s.cursor_x--;
            break;
        case '\n':
            if (style.newline_returns) s.cursor_x = 1;
            s.cursor_y++;
            break;
        case '\r':
            s.cursor_x = 1;
            break;
        default: {
            // settle_cursor() has brought the cursor back onto the screen after the previous
            // character, so this stays inside the cells. Codes without a case above, such as tab,
            // are stored as glyphs.
            uint8_t *cell = s.cell(s.cursor_x, s.cursor_y);
            cell[0] = c;
            if (style.attr >= 0) cell[1] = static_cast<uint8_t>(style.attr);
            s.cursor_x++;
            break;
        }
        }
        // For teletype, a row that scrolls in takes the attribute of the cell at the cursor. The
        // position is clamped because the cursor may stand one past the last column or row here.
        settle_cursor(style.attr >= 0 ? static_cast<uint8_t>(style.attr)
                                      : s.attr(s.cursor_x > kCols ? kCols : s.cursor_x,
                                               s.cursor_y > s.rows ? s.rows : s.cursor_y));
    }
}

} // namespace

void teletype(const char *text, size_t len) {
    core();
    put_text(text, len, {true, -1});
}

void reset_core() {
    // The stream goes back first: assigning a fresh Core would lose the saved pointer to it.
    unhook_stdout();
    close_request::reset();
    g = Core{};
}

const Screen &current_screen() {
    return core().screen;
}

bool stdout_to_console(const char *text, size_t len) {
    if (!g.started || !g.saved_stdout) return false;
    teletype(text, len);
    backend().present(g.screen, !g.keys.empty());
    return true;
}

} // namespace con

using con::g;

void textmode(int mode) {
    con::core();
    con::flush_stdout();
    if (mode != C80 && mode != C4350) return;
    con::Screen &s = g.screen;
    if (s.mode != mode) {
        s.set_mode(mode);
        con::wipe(con::kNormalAttr);
        s.cursor_x = 1;
        s.cursor_y = 1;
        s.cursor_type = _NORMALCURSOR;
    }
    g.current_attr = g.normal_attr;
}

void _setcursortype(int type) {
    con::core();
    if (type >= _NOCURSOR && type <= _NORMALCURSOR) g.screen.cursor_type = type;
}

int puttext(int left, int top, int right, int bottom, const void *source) {
    con::core();
    con::flush_stdout();
    if (!con::rect_ok(left, top, right, bottom)) return 0;
    const uint8_t *src = static_cast<const uint8_t *>(source);
    size_t row_bytes = static_cast<size_t>(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, src += row_bytes)
        memcpy(g.screen.cell(left, y), src, row_bytes);
    return 1;
}

// The buffer has puttext's layout, so it can be handed back to restore the area. A rectangle that
// leaves the screen copies nothing and returns 0.
int gettext(int left, int top, int right, int bottom, void *destin) {
    con::core();
    con::flush_stdout();
    if (!con::rect_ok(left, top, right, bottom)) return 0;
    uint8_t *dst = static_cast<uint8_t *>(destin);
    size_t row_bytes = static_cast<size_t>(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, dst += row_bytes)
        memcpy(dst, g.screen.cell(left, y), row_bytes);
    return 1;
}

void gotoxy(int x, int y) {
    con::core();
    con::flush_stdout();
    // A position off the screen is ignored, which keeps the cursor valid for put_text().
    if (x < 1 || x > con::kCols || y < 1 || y > g.screen.rows) return;
    g.screen.cursor_x = x;
    g.screen.cursor_y = y;
}

int wherex(void) {
    con::core();
    con::flush_stdout();
    return g.screen.cursor_x;
}

int wherey(void) {
    con::core();
    con::flush_stdout();
    return g.screen.cursor_y;
}

void textcolor(int color) {
    con::core();
    // Keeps the background and takes foreground and blink from `color`: 0x17 with colour 0x8E
    // gives 0x10 | 0x8E = 0x9E.
    g.current_attr = (g.current_attr & 0x70) | (color & 0x8F);
}

int cprintf(const char *format, ...) {
    con::core();
    con::flush_stdout();
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    // The first pass only measures and uses up `ap`, hence the copy for the second. "%d" of 42
    // gives n = 2, a buffer of 3 with the NUL, and 2 bytes for put_text().
    int n = vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return n;
    }
    std::vector<char> text(static_cast<size_t>(n) + 1);
    vsnprintf(text.data(), text.size(), format, again);
    va_end(again);

    con::put_text(text.data(), static_cast<size_t>(n), {false, g.current_attr & 0xFF});
    return n;
}

void clrscr(void) {
    con::core();
    con::flush_stdout();
    con::wipe(static_cast<uint8_t>(g.current_attr));
    g.screen.cursor_x = 1;
    g.screen.cursor_y = 1;
}

// Gives one byte a call, so an extended key takes two calls: 0, then its scan code.
int getch(void) {
    con::core();
    con::flush_stdout();
    con::Backend &b = con::backend();
    // Keys typed before a close still count.
    if (g.keys.empty() && con::close_request::ends_the_wait()) return '\r';
    b.present(g.screen, !g.keys.empty());
    // wait_input() can return without a key after a close, so the queue is tested again; keys that
    // came along with the close are given first.
    while (g.keys.empty()) {
        b.wait_input(-1, g.keys);
        if (g.keys.empty() && con::close_request::ends_the_wait()) return '\r';
    }
    return g.keys.pop();
}

// Keys that arrive meanwhile end wait_input() early but stay queued for getch(), and the loop
// waits out the rest: from 1000, a delay of 50 lasts until 1050 even with a key at 1020.
void delay(unsigned milliseconds) {
    con::core();
    con::flush_stdout();
    con::Backend &b = con::backend();
    b.present(g.screen, !g.keys.empty());
    long long deadline = b.now_ms() + milliseconds;
    while (b.now_ms() < deadline)
        b.wait_input(deadline, g.keys);
}
