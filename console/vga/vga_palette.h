// The 16 colours of the VGA text modes.
#pragma once
#include <cstdint>

namespace vga {

// By colour number 0-15, as 0xRRGGBB. Colour 6 is brown: the VGA halves its
// green, where a plain 2-bit scale would give dark yellow.
inline constexpr uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr uint8_t red_of(uint32_t rgb) {
    return static_cast<uint8_t>(rgb >> 16);
}
constexpr uint8_t green_of(uint32_t rgb) {
    return static_cast<uint8_t>(rgb >> 8);
}
constexpr uint8_t blue_of(uint32_t rgb) {
    return static_cast<uint8_t>(rgb);
}

} // namespace vga
