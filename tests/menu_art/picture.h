// Read-only view of a compiled cell image, addressed like the screen (1-based).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace menu_art {

struct Cell {
    unsigned char glyph, attr;
    bool operator==(const Cell &) const = default;
};

// Code page 437 bytes of a UTF-8 text written with the code page's glyphs.
std::vector<unsigned char> cp437_bytes(const std::string &utf8);

struct Picture {
    const unsigned char *bytes;
    int width, height;

    Cell at(int column, int row) const {
        const unsigned char *p = bytes + ((row - 1) * width + (column - 1)) * 2;
        return {p[0], p[1]};
    }
    bool blank(int column, int row) const {
        Cell c = at(column, row);
        return (c.glyph == ' ' || c.glyph == 0) && (c.attr & 0x70) == 0;
    }
    // Glyphs of columns [from, to] of a row as UTF-8, for readable failures.
    std::string text(int row, int from, int to) const;
};

} // namespace menu_art
