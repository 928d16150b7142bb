// The display as the PC holds it: a text buffer, the mode and the cursor.
// Shared by the portable core and every backend.
#pragma once
#include "cell.h"

#include <cstdint>

namespace con {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;

inline int rows_of_mode(int mode) {
    return mode == 64 ? 50 : 25;
}

struct Screen {
    int mode = 3;
    int rows = 25;
    // Character and attribute byte per cell, row by row, as in video memory.
    uint8_t cells[kCols * kMaxRows * kCellBytes] = {};
    int cursor_x = 1; // 1-based
    int cursor_y = 1;
    int cursor_type = 2; // 0 hidden, 1 solid, 2 underline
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
        mode = 3;
        rows = 25;
        cursor_x = cursor_y = 1;
        cursor_type = 2;
    }
    // Every cell of every row the buffer holds.
    void fill(uint8_t ch, uint8_t attr) {
        for (int i = 0; i < kCols * kMaxRows; ++i) {
            cells[i * kCellBytes] = ch;
            cells[i * kCellBytes + 1] = attr;
        }
    }
};

} // namespace con
