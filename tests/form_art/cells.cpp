/*
 * Converts between UTF-8 text and code page 437 bytes through cp437, and uses that to give a
 * picture row's glyphs as readable text.
 */
#include "cells.h"

#include "cp437.h"

#include <stdexcept>

namespace form_art {

std::vector<unsigned char> cp437_bytes(const std::string &utf8) {
    return cp437::bytes_of(utf8);
}

std::string as_utf8(const std::vector<unsigned char> &bytes) {
    std::string s;
    for (unsigned char b : bytes)
        cp437::append_utf8(s, b);
    return s;
}

std::string Picture::glyphs(int row) const {
    std::vector<unsigned char> g;
    for (int c = 1; c <= width; ++c)
        g.push_back(at(c, row).glyph);
    return as_utf8(g);
}

} // namespace form_art
