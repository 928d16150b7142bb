/*
 * Paints text cells into an RGBA image, the cursor over them. A whole picture goes from a style,
 * chosen by row count and blink phase, through draw_screen to draw_cells, which sizes the image
 * and paints each cell; draw_picture_cell repaints one cell of an image already sized that way.
 * Cells count from 1 and pixels from 0, hence the "- 1" wherever one becomes the other.
 */
#include "vga_picture.h"

#include "vga_glyphs.h"
#include "vga_palette.h"

namespace vga {
namespace {

// The VGA repeats the eighth dot into the ninth only for these, so that their
// lines join the next cell.
constexpr bool ninth_column_repeats(uint8_t ch) {
    return ch >= 0xC0 && ch <= 0xDF;
}

constexpr int kUnderlineRows = 2; // the cursor's height when not solid

void put(uint8_t *at, uint32_t rgb) {
    at[0] = red_of(rgb);
    at[1] = green_of(rgb);
    at[2] = blue_of(rgb);
    at[3] = 0xFF;
}

void resize(Image &img, int width, int height) {
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
}

uint8_t *pixel_at(Image &img, int x, int y) {
    return &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) +
                      static_cast<size_t>(x)) *
                     kBytesPerPixel];
}

void draw_cell(Image &img, int left, int top, uint8_t ch, uint8_t attr, const CellStyle &style) {
    int fg = con::foreground_of(attr), bg = con::background_of(attr);
    bool ink = true;
    // The blink bit brightens the background, hides the glyph by inking it in the background
    // colour, or, in the visible phase, changes nothing.
    if (con::blinks(attr)) {
        if (style.blink == Blink::kBrightBackground)
            bg |= con::kBrightBit;
        else if (style.blink == Blink::kHidden)
            ink = false;
    }
    const uint32_t on_rgb = kPalette[ink ? fg : bg], off_rgb = kPalette[bg];
    const unsigned char *rows = glyph(style.glyph_height, ch);
    const bool ninth = style.nine_dots && ninth_column_repeats(ch);
    for (int py = 0; py < style.glyph_height; ++py) {
        uint8_t *p = pixel_at(img, left, top + py);
        const unsigned bits = rows[py];
        // The mask starts at the leftmost dot: a row of 0xC0 lights dots 0 and 1. The loop leaves
        // p just past the eighth dot, where the ninth goes.
        for (int px = 0; px < kGlyphWidth; ++px, p += kBytesPerPixel)
            put(p, bits & (0x80u >> px) ? on_rgb : off_rgb);
        if (style.nine_dots) put(p, ninth && (bits & 1) ? on_rgb : off_rgb);
    }
}

void draw_cursor(const con::Screen &s, const CellStyle &style, Image &img) {
    const CursorBox box = cursor_box(s, style);
    for (int py = box.y; py < box.y + box.h; ++py) {
        uint8_t *p = pixel_at(img, box.x, py);
        for (int px = 0; px < box.w; ++px, p += kBytesPerPixel)
            put(p, box.rgb);
    }
}

CellStyle picture_style(const con::Screen &s) {
    CellStyle style;
    // Whole division, so s.rows must not be 0. draw_cell reads this many rows of a glyph, and the
    // taller table has 16, so the result must not exceed that.
    style.glyph_height = kPictureHeight / s.rows;
    return style;
}

CellStyle picture_style(const con::Screen &s, BlinkPhase phase) {
    CellStyle style = picture_style(s);
    style.blink = phase.text_visible ? Blink::kVisible : Blink::kHidden;
    return style;
}

} // namespace

uint32_t Image::pixel(int x, int y) const {
    const uint8_t *p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
              kBytesPerPixel];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// The cursor takes the colour of the text under it: the cell's bottom rows,
// or all of it when solid.
CursorBox cursor_box(const con::Screen &s, const CellStyle &style) {
    // This test also guards the attribute lookup below, which needs a cell inside the screen.
    if (s.cursor_type == con::kCursorHidden || !s.view().contains(s.cursor_x, s.cursor_y))
        return {};
    const int h = style.glyph_height, w = style.cell_width();
    // With 16-row cells, an underline cursor at column 3, row 2 has first = 14, so its box starts
    // at y = 16 + 14 = 30 and is 2 high.
    const int first = s.cursor_type == con::kCursorSolid ? 0 : h - kUnderlineRows;
    return {(s.cursor_x - 1) * w, (s.cursor_y - 1) * h + first, w, h - first,
            kPalette[con::foreground_of(s.attr(s.cursor_x, s.cursor_y))]};
}

CursorBox picture_cursor_box(const con::Screen &s) {
    return cursor_box(s, picture_style(s));
}

int glyph_height_for_rows(int rows) {
    return rows > 25 && rows <= 50 ? 8 : 16;
}

BlinkPhase blink_phase_at(long long ms) {
    return {(ms / kTextHalfPeriodMs) % 2 == 0, (ms / kCursorHalfPeriodMs) % 2 == 0};
}

// The result is strictly later than ms, even on a boundary: with a period of 100, 250 gives 300
// and 300 gives 400. While the cursor shows, only its period counts, so text changes are met on
// time only if their period is a multiple of it.
long long next_blink_change(long long ms, bool cursor_shown) {
    const long long period = cursor_shown ? kCursorHalfPeriodMs : kTextHalfPeriodMs;
    return (ms / period + 1) * period;
}

bool blinks(const con::Screen &s) {
    if (s.cursor_type != con::kCursorHidden) return true;
    const con::CellView v = s.view();
    for (int y = 1; y <= v.height; ++y)
        for (int x = 1; x <= v.width; ++x)
            if (con::blinks(v.attr(x, y))) return true;
    return false;
}

void draw_cells(con::CellView cells, const CellStyle &style, Image &out) {
    const int w = style.cell_width(), h = style.glyph_height;
    resize(out, cells.width * w, cells.height * h);
    for (int y = 1; y <= cells.height; ++y)
        for (int x = 1; x <= cells.width; ++x)
            draw_cell(out, (x - 1) * w, (y - 1) * h, cells.ch(x, y), cells.attr(x, y), style);
}

void draw_screen(const con::Screen &s, const CellStyle &style, bool cursor_visible, Image &out) {
    draw_cells(s.view(), style, out);
    if (cursor_visible) draw_cursor(s, style, out);
}

void draw_picture(const con::Screen &s, BlinkPhase phase, Image &out) {
    draw_screen(s, picture_style(s, phase), phase.cursor_visible, out);
}

// Does not resize: `out` must already hold a picture of this screen's size. Painting the cell
// wipes a cursor drawn there before, so after a cursor move both the old and the new cell need a
// call.
void draw_picture_cell(const con::Screen &s, BlinkPhase phase, int x, int y, Image &out) {
    const CellStyle style = picture_style(s, phase);
    draw_cell(out, (x - 1) * style.cell_width(), (y - 1) * style.glyph_height, s.ch(x, y),
              s.attr(x, y), style);
    if (phase.cursor_visible && x == s.cursor_x && y == s.cursor_y) draw_cursor(s, style, out);
}

Image cells_image(con::CellView cells, const CellStyle &style) {
    Image img;
    draw_cells(cells, style, img);
    return img;
}

Image picture(const con::Screen &s, BlinkPhase phase) {
    Image img;
    draw_picture(s, phase, img);
    return img;
}

} // namespace vga
