// How the terminal emulator should read back a VGA colour the frame writer sent.
#pragma once
#include "frame_writer.h"
#include "pty_vterm.h"

namespace emulated {

// The ANSI colour numbers of the VGA's eight dark colours.
constexpr int ANSI_OF_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// True when the emulator's colour is the VGA colour `c` as this depth sends it.
inline bool colour_is(const pty_vterm::Colour &got, int c, term::ColourDepth depth) {
    switch (depth) {
    case term::ColourDepth::TrueColour:
        return got.index < 0 && got.rgb == term::VGA_RGB[c];
    case term::ColourDepth::Palette256:
        return got.index == term::nearest_256(term::VGA_RGB[c]);
    case term::ColourDepth::Ansi16:
        return got.index == ANSI_OF_VGA[c & 7] + (c & 8);
    }
    return false;
}

} // namespace emulated
