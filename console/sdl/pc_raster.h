// The picture a VGA shows for a text screen: 720 x 400 pixels, 9-dot cells,
// the blink phases and the cursor.
#pragma once
#include "cell_render.h"
#include "screen.h"

namespace con {

constexpr int VGA_WIDTH = 720;
constexpr int VGA_HEIGHT = 400;

struct BlinkPhase {
    bool text_visible = true;   // blinking cells show their foreground
    bool cursor_visible = true; // the cursor's blink
    bool operator==(const BlinkPhase &) const = default;
};

RgbImage vga_picture(const Screen &s, BlinkPhase phase);

// Whether anything on `s` changes with the blink phases.
bool screen_blinks(const Screen &s);

} // namespace con
