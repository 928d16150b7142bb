// The picture a VGA shows for a text screen: cells drawn with its glyphs and
// palette, 9 dots wide with the ninth column of the line-drawing characters,
// the blink phases and the cursor, as RGBA pixels. No window, no files: the
// window, the PNG renders and the web page all draw through it.
#pragma once
#include "screen.h"

#include <cstdint>
#include <vector>

namespace vga {

// 80 cells of 9 dots by 25 rows of 16 scan lines, or 50 rows of 8.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
// A monitor stretches those lines over a 4:3 frame this size.
constexpr int kFrameWidth = 720;
constexpr int kFrameHeight = 540;
constexpr int kBytesPerPixel = 4; // R, G, B, A

// The VGA's blink at its 70 Hz refresh: the cursor every 8 frames, blinking
// text every 16.
constexpr long long kCursorHalfPeriodMs = 8 * 1000 / 70;
constexpr long long kTextHalfPeriodMs = 16 * 1000 / 70;

// What bit 7 of an attribute shows as.
enum class Blink {
    kVisible,          // a blinking cell in its visible phase
    kHidden,           // in its dark phase: background only
    kBrightBackground, // blink switched off: bit 7 picks a bright background
};

struct CellStyle {
    int glyph_height = 16; // 16 or 8
    bool nine_dots = true; // 9 dots a cell, the ninth column for 0xC0-0xDF
    Blink blink = Blink::kVisible;
    int cell_width() const { return nine_dots ? 9 : 8; }
};

struct BlinkPhase {
    bool text_visible = true;
    bool cursor_visible = true;
    bool operator==(const BlinkPhase &) const = default;
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;          // row by row, 4 bytes a pixel, opaque
    uint32_t pixel(int x, int y) const; // as 0xRRGGBB
};

// The glyph height the VGA uses for a text mode of `rows` rows: 8 for 26 to
// 50 rows, 16 otherwise.
int glyph_height_for_rows(int rows);

// The phase `ms` after the display started, and the first moment after `ms`
// at which it changes (only the text's when no cursor shows).
BlinkPhase blink_phase_at(long long ms);
long long next_blink_change(long long ms, bool cursor_shown);

// Whether anything on `s` changes with the phase.
bool blinks(const con::Screen &s);

// Where the cursor of `s` shows in a picture drawn in `style`, and in which
// colour (0xRRGGBB); w and h are 0 when no cursor shows.
struct CursorBox {
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t rgb = 0;
    bool operator==(const CursorBox &) const = default;
};
CursorBox cursor_box(const con::Screen &s, const CellStyle &style);
// The same in draw_picture's picture.
CursorBox picture_cursor_box(const con::Screen &s);

// `cells` as pixels, into `out` (resized to fit).
void draw_cells(con::CellView cells, const CellStyle &style, Image &out);
// The rows of the screen's mode, with its cursor when `cursor_visible`.
void draw_screen(const con::Screen &s, const CellStyle &style, bool cursor_visible, Image &out);
// What the VGA shows for `s` in `phase`: kPictureWidth x kPictureHeight.
void draw_picture(const con::Screen &s, BlinkPhase phase, Image &out);
// Cell (x, y) of that picture drawn again into `out`, which holds a picture
// of a screen in the same mode: the cell's glyph, and the cursor where it
// shows there in `phase`.
void draw_picture_cell(const con::Screen &s, BlinkPhase phase, int x, int y, Image &out);

Image cells_image(con::CellView cells, const CellStyle &style);
Image picture(const con::Screen &s, BlinkPhase phase);

} // namespace vga
