#include "cells.h"

#include "cp437.h"

#include <stdexcept>

namespace form_art {

std::vector<unsigned char> cp437_bytes(const std::string &utf8) {
    std::vector<unsigned char> out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        if (!cp437::decode_utf8(utf8, pos, c)) throw std::invalid_argument("bad UTF-8: " + utf8);
        const int b = cp437::from_unicode(c);
        if (b < 0) throw std::invalid_argument("not in code page 437: " + utf8);
        out.push_back(static_cast<unsigned char>(b));
    }
    return out;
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
