/*
 * Opens an ncurses session with one colour pair for each of 16 foregrounds on 8 backgrounds, then
 * draws a screen by putting every cell into stdscr and leaving refresh to send the difference. The
 * constructor and draw must number the pairs by the same formula.
 */
#include "curses_screen.h"

#include "cp437.h"
#include "frame_writer.h"
#include "vga_palette.h"

#include <ncursesw/curses.h>

#include <cstdlib>
#include <string>

CursesScreen::CursesScreen(const char *term_name, int rows, term::ColourDepth depth, FILE *out,
                           FILE *in) {
    // Set before newterm, because ncurses takes the screen size from these two variables.
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", "80", 1);
    screen_ = newterm(term_name, out, in);
    if (!screen_) {
        fprintf(stderr, "ncurses cannot use %s\n", term_name);
        exit(1);
    }
    set_term(screen_);
    start_color();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            // Pair 0 is ncurses' default, so numbering starts at 1: attribute 0x1B, foreground 11
            // on background 1, gets 1 + 11 + 16 = 28.
            int pair = 1 + fg + bg * 16;
            if (depth == term::ColourDepth::kTrueColour)
                init_extended_pair(pair, int(vga::kPalette[fg]), int(vga::kPalette[bg]));
            else
                init_extended_pair(pair, term::nearest_256(vga::kPalette[fg]),
                                   term::nearest_256(vga::kPalette[bg]));
        }
    refresh();
}

CursesScreen::~CursesScreen() {
    endwin();
    // The terminal is restored by endwin first, while the screen it belongs to still exists.
    delscreen(screen_);
}

void CursesScreen::draw(const con::Screen &s) {
    for (int y = 1; y <= s.rows; ++y)
        for (int x = 1; x <= 80; ++x) {
            wchar_t wc[2] = {static_cast<wchar_t>(cp437::kToUnicode[s.ch(x, y)]), 0};
            int a = s.attr(x, y);
            int pair = 1 + (a & 15) + ((a >> 4) & 7) * 16;
            cchar_t cc;
            setcchar(&cc, wc, (a & 0x80) ? A_BLINK : A_NORMAL, 0, &pair);
            mvwadd_wch(stdscr, y - 1, x - 1, &cc);
        }
    refresh();
}

int CursesScreen::key() {
    return getch();
}
