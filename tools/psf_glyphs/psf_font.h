// Reading PC screen fonts (PSF 1 or 2, 8 dots wide): the glyphs, and which
// glyph shows a code point where the font has a Unicode table.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qtx::tools {

using Glyph = std::vector<unsigned char>;

struct Font {
    int height = 0;
    std::vector<Glyph> glyphs;
    std::map<char32_t, int> by_unicode; // first glyph that shows a code point
};

// The font in `bytes` (already unpacked); `path` names it in errors. Throws
// std::runtime_error for anything that is not such a font.
Font parse_psf(const std::vector<unsigned char> &bytes, const std::string &path);

// The glyph for code page 437 code `code`: by position when `code_order` or
// the font has no Unicode table, else the one that shows its code point.
Glyph glyph_for(const Font &f, int code, bool code_order, const std::string &path);

} // namespace qtx::tools
