// The VGA picture of the screen on a window's surface, stretched over its
// 4:3 frame between black bars: each new screen or blink phase draws and
// converts only the cells that changed, and tells which parts of the
// surface to show again.
#pragma once
#include "picture_changes.h"
#include "screen.h"
#include "vga_picture.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace con {

class SurfacePicture {
  public:
    // Draws `s` in `phase` onto `surface`, all of it when `all` (the surface
    // is new, spoilt or of another size), and returns the rectangles of the
    // surface that changed; every one when it drew all.
    std::vector<SDL_Rect> draw(const Screen &s, vga::BlinkPhase phase, SDL_Surface *surface,
                               bool all);
    bool drawn() const { return have_drawn_; }
    vga::BlinkPhase phase() const { return drawn_phase_; }

    // The 720 x 400 picture fills a 4:3 frame, the largest whole multiple of
    // 720 x 540 that fits, centred between black bars.
    static SDL_Rect frame_of(int width, int height);

  private:
    SDL_Rect show_part(const SDL_Rect &part, SDL_Surface *surface, const SDL_Rect &frame);

    Screen drawn_;
    vga::BlinkPhase drawn_phase_;
    bool have_drawn_ = false;
    int width_ = 0, height_ = 0;
    uint32_t format_ = 0;
    vga::Image pixels_;              // RGBA
    std::vector<uint8_t> converted_; // in the surface's format
};

} // namespace con
