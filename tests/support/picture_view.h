// A compiled picture as the tests read it: cells by column and then row,
// both from 1, as on the screen (con::CellView), and its rows as text.
#pragma once
#include "cell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Cell {
    std::uint8_t glyph, attr;
    bool operator==(const Cell &) const = default;
};

struct PictureView : con::CellView {
    PictureView(const unsigned char *bytes, int width, int height)
        : con::CellView{bytes, width, height} {}

    Cell at(int x, int y) const { return {ch(x, y), attr(x, y)}; }
    // The cell shows nothing: a glyph without a dot on no background.
    bool shows_nothing(int x, int y) const {
        return con::blank_glyph(ch(x, y)) && con::background_of(attr(x, y)) == 0;
    }

    // Columns first..last of a row (last 0: to the end) as code page bytes,
    // and as UTF-8 for messages and for comparing with a terminal.
    std::string text(int row, int first = 1, int last = 0) const;
    std::string utf8(int row, int first = 1, int last = 0) const;
    // No glyph with a dot in columns first..last of a row.
    bool blank(int row, int first = 1, int last = 0) const;
};

// The colours of a highlighted label's letters, in order: lit from the first
// letter, light cyan, then cyan, then dark grey, each run unbroken.
bool lit_from_first_letter(const std::vector<std::uint8_t> &letter_attrs);

// The code page bytes of a text written in the code page's glyphs; throws on
// a glyph it lacks.
std::vector<unsigned char> cp437_bytes(const std::string &utf8);
std::string as_utf8(const std::vector<unsigned char> &bytes);

} // namespace pictures
