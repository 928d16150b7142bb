// Reading the compiled pictures cell by cell, and writing expected cells as
// UTF-8 text the way the picture sources do.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace form_art {

struct Cell {
    unsigned char glyph;
    unsigned char attr;
};

struct Picture {
    const unsigned char *bytes;
    int width;
    int height;
    // 1-based, like the screen
    Cell at(int column, int row) const {
        const size_t i = 2 * (static_cast<size_t>(row - 1) * width + (column - 1));
        return {bytes[i], bytes[i + 1]};
    }
    std::string glyphs(int row) const;
};

// UTF-8 glyphs to code page 437 bytes; throws on a glyph the code page lacks.
std::vector<unsigned char> cp437_bytes(const std::string &utf8);

// The glyphs of a picture row as UTF-8, for readable failure messages.
std::string as_utf8(const std::vector<unsigned char> &bytes);

constexpr unsigned char DOT = 0xFA;
constexpr unsigned char DARK_GREY = 0x08;
constexpr unsigned char CYAN = 0x03;
constexpr unsigned char LIGHT_CYAN = 0x0B;

} // namespace form_art
