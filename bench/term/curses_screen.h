// The PC screen drawn through ncurses, with its scroll optimisation on: the
// peer the terminal display is measured against.
#pragma once
#include "screen.h"
#include "terminal_caps.h"

#include <cstddef>
#include <cstdio>

struct screen; // ncurses' own

class CursesScreen {
  public:
    // Draws on `out` as the terminal kind `term_name` (read from TERMINFO),
    // `rows` x 80, the VGA colours in `depth`; keys are read from `in`.
    CursesScreen(const char *term_name, int rows, term::ColourDepth depth, FILE *out, FILE *in);
    ~CursesScreen();
    CursesScreen(const CursesScreen &) = delete;
    CursesScreen &operator=(const CursesScreen &) = delete;

    // Every cell of `s`, then the refresh that writes what changed.
    void draw(const con::Screen &s);
    // The next key, ncurses decoding the sequences (KEY_UP and the like).
    int key();

  private:
    struct screen *screen_;
};
