// A text cell as the PC stores it: a character byte, then an attribute byte
// (foreground colour in bits 0-3, background in bits 4-6, blink in bit 7).
// Cells lie row by row; columns and rows count from 1, as on the screen.
#pragma once
#include <cstddef>
#include <cstdint>

namespace con {

constexpr int kCellBytes = 2;
// Grey on black: what the PC's text screen starts with and is cleared to.
constexpr uint8_t kNormalAttr = 0x07;
constexpr uint8_t kBlinkBit = 0x80;
// Colours 8-15 are 0-7 made bright.
constexpr int kBrightBit = 0x08;

constexpr int foreground_of(uint8_t attr) {
    return attr & 0x0F;
}
constexpr int background_of(uint8_t attr) {
    return (attr >> 4) & 0x07;
}
constexpr bool blinks(uint8_t attr) {
    return (attr & kBlinkBit) != 0;
}

// A glyph without a dot (NUL, space and 0xFF): the cell shows its background
// only, whatever its foreground.
constexpr bool blank_glyph(uint8_t ch) {
    return (ch & 0xDF) == 0 || ch == 0xFF; // 0x00 and 0x20 differ in bit 5 only
}

// The place of cell (x, y) among cells `width` to a row, counted in cells and
// in bytes; the bytes of such a row.
constexpr size_t cell_index(int width, int x, int y) {
    return static_cast<size_t>(y - 1) * static_cast<size_t>(width) + static_cast<size_t>(x - 1);
}
constexpr size_t cell_offset(int width, int x, int y) {
    return cell_index(width, x, y) * kCellBytes;
}
constexpr size_t row_bytes(int width) {
    return static_cast<size_t>(width) * kCellBytes;
}

// Read access to `width` x `height` cells, by column and then row.
struct CellView {
    const uint8_t *bytes;
    int width, height;

    uint8_t ch(int x, int y) const { return bytes[cell_offset(width, x, y)]; }
    uint8_t attr(int x, int y) const { return bytes[cell_offset(width, x, y) + 1]; }
    bool contains(int x, int y) const { return x >= 1 && x <= width && y >= 1 && y <= height; }
};

} // namespace con
