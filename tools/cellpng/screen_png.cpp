/*
 * Draws the cells of a console screen and then paints the cursor over them as a solid block of
 * dots. The cursor is left out when its type is 0 or its position is outside the screen.
 */
#include "screen_png.h"
#include "vga_font.h"

RgbImage render_screen(const con::Screen &s, const RenderOptions &o) {
    RgbImage img = render_cells(s.cells, con::COLS, s.rows, o);
    if (s.cursor_type == 0 || s.cursor_x < 1 || s.cursor_x > con::COLS || s.cursor_y < 1 ||
        s.cursor_y > s.rows)
        return img;
    // Dividing the picture's size recovers the cell size that render_cells chose, so the cursor
    // fits any font and nine dots. The cursor test above has already ruled out zero rows.
    const int fh = img.height / s.rows, cw = img.width / con::COLS;
    // The underline cursor covers the cell's bottom two pixel rows, the solid one all of it.
    const int first = s.cursor_type == 2 ? fh - 2 : 0;
    // The cursor takes the foreground colour of the cell it stands on.
    const uint32_t c = VGA_PALETTE[s.attr(s.cursor_x, s.cursor_y) & 0x0F];
    for (int py = first; py < fh; ++py)
        for (int px = 0; px < cw; ++px) {
            size_t at =
                (static_cast<size_t>((s.cursor_y - 1) * fh + py) * static_cast<size_t>(img.width) +
                 static_cast<size_t>((s.cursor_x - 1) * cw + px)) *
                3;
            img.rgb[at] = static_cast<uint8_t>(c >> 16);
            img.rgb[at + 1] = static_cast<uint8_t>(c >> 8);
            img.rgb[at + 2] = static_cast<uint8_t>(c);
        }
    return img;
}

void write_screen_png(const con::Screen &s, const std::string &path, const RenderOptions &o) {
    write_png(render_screen(s, o), path);
}
