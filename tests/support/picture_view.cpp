/*
 * Reads rows of a compiled picture as code page bytes or UTF-8, checks the colour run of a
 * highlighted label, and converts whole texts both ways through cp437.
 */
#include "picture_view.h"

#include "cp437.h"

#include <iterator>

namespace pictures {

std::string PictureView::text(int row, int first, int last) const {
    std::string s;
    for (int x = first; x <= (last ? last : width); ++x)
        s += static_cast<char>(ch(x, row));
    return s;
}

std::string PictureView::utf8(int row, int first, int last) const {
    std::string s;
    for (int x = first; x <= (last ? last : width); ++x)
        cp437::append_utf8(s, ch(x, row));
    return s;
}

// A span with `first` beyond its end holds no glyph and so counts as blank.
bool PictureView::blank(int row, int first, int last) const {
    for (int x = first; x <= (last ? last : width); ++x)
        if (!con::blank_glyph(ch(x, row))) return false;
    return true;
}

bool lit_from_first_letter(const std::vector<std::uint8_t> &letter_attrs) {
    const std::uint8_t order[] = {0x0B, 0x03, 0x08};
    if (letter_attrs.empty() || letter_attrs.front() != order[0]) return false;
    std::size_t stage = 0;
    for (std::uint8_t a : letter_attrs) {
        // The stage only moves forward: 0B 0B 08 passes with 03 skipped, while 0B 03 0B runs off
        // the end at its third letter.
        while (stage < std::size(order) && order[stage] != a)
            ++stage;
        if (stage == std::size(order)) return false;
    }
    return true;
}

std::vector<unsigned char> cp437_bytes(const std::string &utf8) {
    return cp437::bytes_of(utf8);
}

std::string as_utf8(const std::vector<unsigned char> &bytes) {
    std::string s;
    for (unsigned char b : bytes)
        cp437::append_utf8(s, b);
    return s;
}

} // namespace pictures
