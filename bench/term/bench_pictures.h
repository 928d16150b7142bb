// Pictures for the terminal benchmark, made here from fixed rules so that
// every run draws the same screens.
#pragma once
#include "screen.h"

namespace bench_pictures {

// An application form: double frame, title, labels and dotted fields.
void form(con::Screen &s);
// Shaded pseudo-art over 80 x 50: blocks and shades in colour bands.
void art(con::Screen &s);
// A menu of six items on 80 x 50; `highlighted` 0-5 shows in reverse colours.
void menu(con::Screen &s, int highlighted);
// A viewer: a header, a 16-row window (rows 5-20) of a long text from line
// `first`, a footer.
void viewer(con::Screen &s, int first);

} // namespace bench_pictures
