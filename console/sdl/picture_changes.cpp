/*
 * Finds the cells to repaint by comparing two screens row by row, along with the blink phase each
 * was drawn in. A cell counts as changed when its character or attribute bytes differ, when it
 * blinks and the text phase flipped, or when a visible cursor left it, arrived on it or changed
 * shape there. Nothing is kept between calls, so the caller must hold on to the earlier screen and
 * phase.
 */
#include "picture_changes.h"

#include <cstring>

namespace con {
namespace {

bool cursor_shows(const Screen &s, vga::BlinkPhase phase) {
    return phase.cursor_visible && s.cursor_type != kCursorHidden &&
           s.view().contains(s.cursor_x, s.cursor_y);
}

bool same_cursor(const Screen &a, const Screen &b) {
    return a.cursor_x == b.cursor_x && a.cursor_y == b.cursor_y && a.cursor_type == b.cursor_type;
}

} // namespace

PictureChanges picture_changes(const Screen &before, vga::BlinkPhase was, const Screen &now,
                               vga::BlinkPhase is) {
    PictureChanges changes;
    // Another row count gives the cells another height, so no old cell lines up with a new one and
    // spans would mean nothing.
    if (before.rows != now.rows) {
        changes.all = true;
        return changes;
    }
    const bool text_blinked = was.text_visible != is.text_visible;
    const bool cursor_was = cursor_shows(before, was), cursor_is = cursor_shows(now, is);
    // A cursor hidden in both phases may count as moved here, yet it marks no cell, because the
    // tests below also ask whether it shows.
    const bool cursor_moved = cursor_was != cursor_is || !same_cursor(before, now);
    auto cursor_at = [&](const Screen &s, bool shows, int x, int y) {
        return shows && cursor_moved && s.cursor_x == x && s.cursor_y == y;
    };
    for (int y = 1; y <= now.rows; ++y) {
        const uint8_t *a = &before.cells[cell_offset(kCols, 1, y)];
        const uint8_t *b = &now.cells[cell_offset(kCols, 1, y)];
        // Most rows stay as they were: a blink touches one or two of them.
        const bool cursor_row = cursor_moved && ((cursor_was && before.cursor_y == y) ||
                                                 (cursor_is && now.cursor_y == y));
        if (!text_blinked && !cursor_row && memcmp(a, b, row_bytes(kCols)) == 0) continue;
        CellSpan span{y, 0, 0};
        for (int x = 1; x <= kCols; ++x) {
            const uint8_t *ca = a + cell_offset(kCols, x, 1), *cb = b + cell_offset(kCols, x, 1);
            const bool changed =
                memcmp(ca, cb, kCellBytes) != 0 || (text_blinked && blinks(cb[1])) ||
                cursor_at(before, cursor_was, x, y) || cursor_at(now, cursor_is, x, y);
            if (!changed) continue;
            // Columns start at 1, so a first of 0 means nothing found yet. Changes in columns 3
            // and 7 give the single span 3..7, unchanged cells between them included.
            if (!span.first) span.first = x;
            span.last = x;
        }
        if (span.first) changes.spans.push_back(span);
    }
    return changes;
}

} // namespace con
