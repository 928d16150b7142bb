/*
 * Converts between UTF-8 and code page 437 through the cp437 helpers; the text it builds leaves
 * the attributes out.
 */
#include "picture.h"

#include "cp437.h"

#include <stdexcept>

namespace menu_art {

std::vector<unsigned char> cp437_bytes(const std::string &utf8) {
    return cp437::bytes_of(utf8);
}

std::string Picture::text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c)
        cp437::append_utf8(s, at(c, row).glyph);
    return s;
}

} // namespace menu_art
