// The VGA's code page 437 glyphs, 8 dots wide, in its two text heights.
#pragma once

namespace vga {

constexpr int kGlyphWidth = 8;

// Row bytes, top row first, the most significant bit the leftmost dot. The
// tables are data of their own (glyphs_8x16.cpp, glyphs_8x8.cpp; their origin
// and licence in GLYPHS.md).
extern const unsigned char kGlyphs8x16[256][16];
extern const unsigned char kGlyphs8x8[256][8];

// The glyph of `code` 16 rows high, or 8 rows high when `height` is 8.
inline const unsigned char *glyph(int height, unsigned char code) {
    return height == 8 ? kGlyphs8x8[code] : kGlyphs8x16[code];
}

} // namespace vga
