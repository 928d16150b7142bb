// A program on the window display that goes through the console operations
// and reports what it saw, for the window contract test. Steps are marked in
// the report file so the test knows when to look and when to type.
#include "backend.h"
#include "console.h"
#include "close_request.h"
#include "sdl_backend.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace con {
Backend &backend() {
    static const WindowHost host{"window_contract_probe", "probe", "probe", user_closed_display};
    static Backend *w = sdl_window_or_null(host);
    if (!w) {
        fprintf(stderr, "no display: %s\n", SDL_GetError());
        exit(2);
    }
    return *w;
}
} // namespace con

namespace {

FILE *report;

void mark(const char *what) {
    fprintf(report, "%s\n", what);
    fflush(report);
}

// The screen as the console holds it, for the test to render.
void dump_screen(const char *path) {
    const con::Screen &s = con::current_screen();
    FILE *f = fopen(path, "wb");
    fprintf(f, "%d %d %d %d\n", s.rows, s.cursor_x, s.cursor_y, s.cursor_type);
    fwrite(s.cells, 1, static_cast<size_t>(s.rows) * con::kCols * 2, f);
    fclose(f);
}

void read_keys(int n) {
    for (int i = 0; i < n; ++i)
        fprintf(report, "key %d\n", getch());
    fflush(report);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    report = fopen(argv[1], "w");
    std::string dir = argv[1];
    dir = dir.substr(0, dir.rfind('/') + 1);

    // 80 x 25: every glyph in every colour, blinking included, text written by
    // cprintf that wraps and scrolls, and the underline cursor.
    textmode(C80);
    static unsigned char picture[80 * 20 * 2];
    for (size_t i = 0; i < sizeof picture / 2; ++i) {
        picture[i * 2] = static_cast<unsigned char>(i);
        picture[i * 2 + 1] = static_cast<unsigned char>((i / 80) * 13 + i);
    }
    puttext(1, 1, 80, 20, picture);
    textcolor(11);
    gotoxy(75, 25);
    cprintf("WRAP AND SCROLL\r\n\a");
    gotoxy(10, 22);
    _setcursortype(_NORMALCURSOR);
    dump_screen((dir + "screen25.bin").c_str());
    mark("ready 25");
    read_keys(8);

    // Keys typed during a delay stay queued for the reads after it.
    mark("delay");
    auto t0 = std::chrono::steady_clock::now();
    delay(1500);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    fprintf(report, "delayed %lld\n", static_cast<long long>(ms));
    read_keys(2);

    // 80 x 50 with the cursor hidden.
    textmode(C4350);
    _setcursortype(_NOCURSOR);
    static unsigned char tall[80 * 50 * 2];
    for (size_t i = 0; i < sizeof tall / 2; ++i) {
        tall[i * 2] = static_cast<unsigned char>(0xB0 + i % 48);
        tall[i * 2 + 1] = static_cast<unsigned char>(i % 127);
    }
    puttext(1, 1, 80, 50, tall);
    dump_screen((dir + "screen50.bin").c_str());
    mark("ready 50");
    read_keys(1);

    // A key held down repeats at the keyboard's own rate until let go.
    mark("hold");
    int held = 0;
    for (int k; (k = getch()) != 'q';)
        if (k == 'a') ++held;
    fprintf(report, "held %d\n", held);
    mark("end");
    return 0;
}
