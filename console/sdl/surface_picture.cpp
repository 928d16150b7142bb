/*
 * Keeps the last drawn screen, its phase and its picture, and uses them to bring a window surface
 * up to date with little work. Changed cells are redrawn in the RGBA picture, converted to the
 * surface's format and stretched into a centred frame. The returned rectangles tell the caller
 * what to show.
 */
#include "surface_picture.h"

#include "picture_stretch.h"

#include <algorithm>

namespace con {

// Below one whole multiple the frame shrinks to the largest 4:3 area instead: a 200 x 200 surface
// would get 200 x 150 at y = 25.
SDL_Rect SurfacePicture::frame_of(int w, int h) {
    const int k = std::min(w / vga::kFrameWidth, h / vga::kFrameHeight);
    SDL_Rect r;
    if (k >= 1) {
        r.w = vga::kFrameWidth * k;
        r.h = vga::kFrameHeight * k;
    } else if (w * 3 < h * 4) {
        r.w = w;
        r.h = w * 3 / 4;
    } else {
        r.h = h;
        r.w = h * 4 / 3;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

std::vector<SDL_Rect> SurfacePicture::draw(const Screen &s, vga::BlinkPhase phase,
                                           SDL_Surface *surface, bool all) {
    PictureChanges changes;
    // A comparison helps only if the surface still holds the last drawing at the same size and
    // format; otherwise everything is drawn.
    if (all || !have_drawn_ || surface->w != width_ || surface->h != height_ ||
        surface->format->format != format_)
        changes.all = true;
    else
        changes = picture_changes(drawn_, drawn_phase_, s, phase);
    // This must follow the comparison, which needs the earlier screen and phase.
    drawn_ = s;
    drawn_phase_ = phase;
    have_drawn_ = true;
    width_ = surface->w;
    height_ = surface->h;
    format_ = surface->format->format;
    const SDL_Rect frame = frame_of(surface->w, surface->h);
    if (changes.all) {
        vga::draw_picture(s, phase, pixels_);
        // The black fill covers the bars around the frame, which no part of the picture reaches,
        // so the whole surface is reported as changed.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        show_part({0, 0, vga::kPictureWidth, vga::kPictureHeight}, surface, frame);
        return {{0, 0, surface->w, surface->h}};
    }
    // Cells are 9 pixels wide, and 16 high with 25 rows or 8 with 50.
    const int cell_w = vga::kPictureWidth / kCols, cell_h = vga::kPictureHeight / s.rows;
    std::vector<SDL_Rect> shown;
    for (const CellSpan &span : changes.spans) {
        // The other cells in pixels_ are still right from earlier calls, so only the span is
        // redrawn.
        for (int x = span.first; x <= span.last; ++x)
            vga::draw_picture_cell(s, phase, x, span.row, pixels_);
        const SDL_Rect part{(span.first - 1) * cell_w, (span.row - 1) * cell_h,
                            (span.last - span.first + 1) * cell_w, cell_h};
        shown.push_back(show_part(part, surface, frame));
    }
    return shown;
}

// Puts `part` of the picture onto the surface in the surface's own pixel
// format; returns where it went.
SDL_Rect SurfacePicture::show_part(const SDL_Rect &part, SDL_Surface *surface,
                                   const SDL_Rect &frame) {
    const int bytes = surface->format->BytesPerPixel;
    const int pitch = vga::kPictureWidth * bytes;
    // The buffer has room for the whole picture, so a part sits at the same pixel offset in both
    // formats, as stretch_part expects. The cell at column 2, row 2 of 25 starts at 16 * 720 + 9 =
    // 11529.
    converted_.resize(static_cast<size_t>(pitch) * vga::kPictureHeight);
    const size_t from = static_cast<size_t>(part.y) * vga::kPictureWidth + part.x;
    SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_RGBA32,
                      pixels_.rgba.data() + from * vga::kBytesPerPixel,
                      vga::kPictureWidth * vga::kBytesPerPixel, surface->format->format,
                      converted_.data() + from * static_cast<size_t>(bytes), pitch);
    return stretch_part(converted_.data(), pitch, part, surface, frame);
}

} // namespace con
