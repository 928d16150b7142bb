// The 720 x 400 picture stretched over the window's frame, nearest pixel,
// part by part: a part lands exactly where it lands when the whole picture
// is stretched, so a changed cell can be drawn and shown alone.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace con {

// Stretches `part` (picture pixels) of `picture`, held in `surface`'s pixel
// format with `pitch` bytes a row, over its place in `frame` of `surface`;
// returns the surface's rectangle it wrote.
SDL_Rect stretch_part(const uint8_t *picture, int pitch, const SDL_Rect &part, SDL_Surface *surface,
                      const SDL_Rect &frame);

} // namespace con
