#include "picture.h"

#include "cp437.h"

#include <stdexcept>

namespace menu_art {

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

std::string Picture::text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c)
        cp437::append_utf8(s, at(c, row).glyph);
    return s;
}

} // namespace menu_art
