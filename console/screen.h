// The display as the PC holds it: a text buffer, the mode and the cursor.
// Shared by the portable core and every backend.
#pragma once
#include "cell.h"

#include <cstddef>
#include <cstdint>

namespace con {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;

// The PC's text modes, by their BIOS numbers: 80 x 25, and 80 x 50 with the
// 8-line font.
constexpr int kTextMode25 = 3;
constexpr int kTextMode50 = 64;

constexpr int rows_of_mode(int mode) {
    return mode == kTextMode50 ? kMaxRows : 25;
}
constexpr int mode_of_rows(int rows) {
    return rows == kMaxRows ? kTextMode50 : kTextMode25;
}

// The cursor's shapes, as Screen::cursor_type holds them.
enum CursorShape : int { kCursorHidden = 0, kCursorSolid = 1, kCursorUnderline = 2 };

struct Screen {
    int mode = kTextMode25;
    int rows = rows_of_mode(kTextMode25);
    // Character and attribute byte per cell, row by row, as in video memory.
    uint8_t cells[kCols * kMaxRows * kCellBytes] = {};
    int cursor_x = 1; // 1-based
    int cursor_y = 1;
    int cursor_type = kCursorUnderline; // a CursorShape
    // Bumped whenever the whole screen was wiped (mode switch, full clear), so
    // a backend may clear its surface in one step instead of cell by cell.
    unsigned wipes = 0;

    uint8_t ch(int x, int y) const { return cells[cell_offset(kCols, x, y)]; }
    uint8_t attr(int x, int y) const { return cells[cell_offset(kCols, x, y) + 1]; }
    uint8_t *cell(int x, int y) { return &cells[cell_offset(kCols, x, y)]; }
    // The rows of the present mode.
    CellView view() const { return {cells, kCols, rows}; }
    // As the PC starts the display: 80 x 25 text, the cursor an underline at
    // the top left.
    void start_text_mode() {
        set_mode(kTextMode25);
        cursor_x = cursor_y = 1;
        cursor_type = kCursorUnderline;
    }
    // The mode and its rows; the cells stay as they are.
    void set_mode(int text_mode) {
        mode = text_mode;
        rows = rows_of_mode(text_mode);
    }
    // Every cell of every row the buffer holds.
    void fill(uint8_t ch, uint8_t attr) {
        for (size_t i = 0; i < sizeof cells; i += kCellBytes) {
            cells[i] = ch;
            cells[i + 1] = attr;
        }
    }
};

} // namespace con
