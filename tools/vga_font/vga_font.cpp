#include "vga_font.h"

// Written at build time from the console fonts.
extern const unsigned char VGA_GLYPHS_8X16[256][16];
extern const unsigned char VGA_GLYPHS_8X8[256][8];

const unsigned char *vga_glyph(int height, unsigned char code) {
    if (height == 8) return VGA_GLYPHS_8X8[code];
    return VGA_GLYPHS_8X16[code];
}
