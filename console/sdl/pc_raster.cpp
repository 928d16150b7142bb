#include "pc_raster.h"

#include "vga_font.h"

namespace con {

RgbImage vga_picture(const Screen &s, BlinkPhase phase) {
    RenderOptions o;
    o.font_height = VGA_HEIGHT / s.rows; // 16 in 80 x 25, 8 in 80 x 50
    o.nine_dots = true;
    o.blink = phase.text_visible ? BlinkShow::foreground : BlinkShow::hidden;
    RgbImage img = render_cells(s.cells, COLS, s.rows, o);
    if (s.cursor_type != 0 && phase.cursor_visible && s.cursor_x >= 1 && s.cursor_x <= COLS &&
        s.cursor_y >= 1 && s.cursor_y <= s.rows) {
        // The cursor takes the colour of the text under it: the bottom two
        // pixel rows of the cell, or all of it when solid.
        uint32_t fg = VGA_PALETTE[s.attr(s.cursor_x, s.cursor_y) & 0x0F];
        int h = o.font_height;
        for (int r = s.cursor_type == 1 ? 0 : h - 2; r < h; ++r) {
            for (int c = 0; c < 9; ++c) {
                size_t at = (static_cast<size_t>((s.cursor_y - 1) * h + r) * VGA_WIDTH +
                             static_cast<size_t>((s.cursor_x - 1) * 9 + c)) *
                            3;
                img.rgb[at] = static_cast<uint8_t>(fg >> 16);
                img.rgb[at + 1] = static_cast<uint8_t>(fg >> 8);
                img.rgb[at + 2] = static_cast<uint8_t>(fg);
            }
        }
    }
    return img;
}

bool screen_blinks(const Screen &s) {
    if (s.cursor_type != 0) return true;
    for (int i = 0; i < COLS * s.rows; ++i)
        if (s.cells[i * 2 + 1] & 0x80) return true;
    return false;
}

} // namespace con
