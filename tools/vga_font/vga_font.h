// The VGA text-mode font (code page 437, 8 pixels wide) and the 16 colours,
// for everything that draws cells as pixels.
#pragma once
#include <cstdint>

// The glyph of `code` in the 8x16 (height 16) or 8x8 (height 8) font: `height`
// row bytes, top row first, the most significant bit the leftmost pixel.
// Any other height gives the 8x16 glyph.
const unsigned char *vga_glyph(int height, unsigned char code);

// The text-mode palette as 0xRRGGBB, by colour number 0-15.
inline constexpr uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
