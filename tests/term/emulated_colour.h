// How the terminal emulator should read back a VGA colour the frame writer sent.
#pragma once
#include "ansi_colours.h"
#include "cell.h"
#include "cp437.h"
#include "frame_writer.h"
#include "pty_vterm.h"
#include "vga_palette.h"

namespace emulated {

// True when the emulator's colour is the VGA colour `c` as this depth sends it.
inline bool colour_is(const pty_vterm::Colour &got, int c, term::ColourDepth depth) {
    switch (depth) {
    case term::ColourDepth::kTrueColour:
        return got.index < 0 && got.rgb == vga::kPalette[c];
    case term::ColourDepth::kPalette256:
        return got.index == term::nearest_256(vga::kPalette[c]);
    case term::ColourDepth::kAnsi16:
        return got.index == con::kAnsiOfPc[c & 7] + (c & 8);
    }
    return false;
}

// True when the emulator's cell shows what the PC cell (ch, attr) shows. A
// blank glyph shows only its background: the terminal may hold any blank
// (space or no-break space) there, with any foreground and blink.
inline bool cell_shows(const pty_vterm::Cell &got, uint8_t ch, uint8_t attr,
                       term::ColourDepth depth) {
    if (!colour_is(got.bg, con::background_of(attr), depth)) return false;
    if (con::blank_glyph(ch)) return got.ch == U' ' || got.ch == cp437::kToUnicode[0xFF];
    return got.ch == cp437::kToUnicode[ch] && colour_is(got.fg, con::foreground_of(attr), depth) &&
           got.blink == con::blinks(attr);
}

} // namespace emulated
