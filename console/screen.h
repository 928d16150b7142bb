// The display as the PC holds it: a text buffer, the mode and the cursor.
// Shared by the portable core and every backend.
#pragma once
#include <cstdint>

namespace con {

constexpr int COLS = 80;
constexpr int MAX_ROWS = 50;

inline int rows_of_mode(int mode) { return mode == 64 ? 50 : 25; }

struct Screen {
    int mode = 3;
    int rows = 25;
    // Character and attribute byte per cell, row by row, as in video memory.
    uint8_t cells[COLS * MAX_ROWS * 2] = {};
    int cursor_x = 1; // 1-based
    int cursor_y = 1;
    int cursor_type = 2; // 0 hidden, 1 solid, 2 underline
    // Bumped whenever the whole screen was wiped (mode switch, full clear), so
    // a backend may clear its surface in one step instead of cell by cell.
    unsigned wipes = 0;

    uint8_t ch(int x, int y) const { return cells[((y - 1) * COLS + (x - 1)) * 2]; }
    uint8_t attr(int x, int y) const { return cells[((y - 1) * COLS + (x - 1)) * 2 + 1]; }
    uint8_t *cell(int x, int y) { return &cells[((y - 1) * COLS + (x - 1)) * 2]; }
};

} // namespace con
