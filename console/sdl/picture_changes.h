// Which cells of the VGA picture differ between two moments, so that a blink
// or a typed character draws and shows one cell, not the whole frame.
#pragma once
#include "screen.h"
#include "vga_picture.h"

#include <vector>

namespace con {

struct CellSpan {
    int row, first, last; // columns first..last of the row
    bool operator==(const CellSpan &) const = default;
};

struct PictureChanges {
    bool all = false;            // a new mode: every cell
    std::vector<CellSpan> spans; // else these, one a row at the most, top to bottom
};

// The cells whose pixels differ between `before` drawn in phase `was` and
// `now` drawn in `is`.
PictureChanges picture_changes(const Screen &before, vga::BlinkPhase was, const Screen &now,
                               vga::BlinkPhase is);

} // namespace con
