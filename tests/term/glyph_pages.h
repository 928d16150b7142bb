// The glyph demo's pages: a 16 x 16 grid of all 256 glyphs, four times side
// by side; over the pages every glyph appears in each of the 16 colours.
#pragma once
#include "cell.h"

namespace glyph_pages {

constexpr int kRows = 16;
constexpr int kPages = 4;

// Glyph and attribute of the cell at column x, row y (1-based) of a page.
inline unsigned char glyph(int x, int y) {
    (void)x;
    return static_cast<unsigned char>((y - 1) * 16 + (x - 1) % 16);
}
inline unsigned char attribute(int page, int x, int y) {
    int col = (x - 1) % 16, copy = (x - 1) / 16, row = y - 1;
    if (copy > 3) return 0x07; // columns 65-80: the legend area, grey on black
    int fg = (col + copy * 4 + page) % 16;
    int bg = (row + copy) % 8;
    bool blink = copy == 3 && row % 2 == 1;
    return static_cast<unsigned char>(fg | (bg << 4) | (blink ? 0x80 : 0));
}
inline void page(int p, unsigned char *cells) {
    for (int y = 1; y <= kRows; ++y)
        for (int x = 1; x <= 80; ++x) {
            unsigned char *cell = cells + con::cell_offset(80, x, y);
            cell[0] = x <= 64 ? glyph(x, y) : ' ';
            cell[1] = attribute(p, x, y);
        }
}

} // namespace glyph_pages
