/*
 * Scales part of the picture onto a surface by nearest pixel. The part's edges are first turned
 * into a destination rectangle, then each pixel in it looks up its source relative to the whole
 * frame, not to the part. Both steps use the same rounding, so neighbouring parts meet without gap
 * or overlap.
 */
#include "picture_stretch.h"

#include "vga_picture.h"

#include <cstring>
#include <vector>

namespace con {
namespace {

// Of `to` pixels stretched from `from`, the one that pixel `d` takes: the
// one under its centre.
int source_of(int d, int from, int to) {
    // The doubled terms keep the half-pixel centre in whole numbers. With 720 stretched to 960,
    // pixel 2 takes 5 * 720 / 1920, which is source 1, and pixel 3 takes source 2.
    return static_cast<int>((2LL * d + 1) * from / (2LL * to));
}

// The first of `to` pixels whose source is `at` or later.
int first_landing(int at, int from, int to) {
    // Inverts source_of by rounding up: for source 2 of 720 stretched to 960, over is 3120 and the
    // result is 3. Passing the end of the picture gives the full width, 960.
    const long long over = 2LL * at * to - from;
    return over <= 0 ? 0 : static_cast<int>((over + 2LL * from - 1) / (2LL * from));
}

// The column offsets count from the picture's left edge, so `picture` must point to the whole
// picture's first pixel even when only a part is drawn.
template <int Bytes>
void stretch_rows(const uint8_t *picture, int pitch, SDL_Surface *surface, const SDL_Rect &frame,
                  const SDL_Rect &out) {
    std::vector<int> columns(static_cast<size_t>(out.w)); // each pixel's source, in bytes
    for (int x = 0; x < out.w; ++x)
        columns[static_cast<size_t>(x)] =
            source_of(out.x + x - frame.x, vga::kPictureWidth, frame.w) * Bytes;
    int last_source = -1;
    uint8_t *previous = nullptr;
    for (int y = out.y; y < out.y + out.h; ++y) {
        uint8_t *row = static_cast<uint8_t *>(surface->pixels) +
                       static_cast<ptrdiff_t>(y) * surface->pitch +
                       static_cast<ptrdiff_t>(out.x) * Bytes;
        const int source = source_of(y - frame.y, vga::kPictureHeight, frame.h);
        // When enlarging, several surface rows share one source row, so the finished row above is
        // copied instead of being sampled again. The starting -1 matches no source, so the first
        // row is always sampled.
        if (source == last_source) {
            memcpy(row, previous, static_cast<size_t>(out.w) * Bytes);
        } else {
            const uint8_t *from = picture + static_cast<ptrdiff_t>(source) * pitch;
            for (int x = 0; x < out.w; ++x)
                memcpy(row + static_cast<ptrdiff_t>(x) * Bytes,
                       from + columns[static_cast<size_t>(x)], Bytes);
        }
        last_source = source;
        previous = row;
    }
}

} // namespace

SDL_Rect stretch_part(const uint8_t *picture, int pitch, const SDL_Rect &part, SDL_Surface *surface,
                      const SDL_Rect &frame) {
    const int x0 = first_landing(part.x, vga::kPictureWidth, frame.w),
              x1 = first_landing(part.x + part.w, vga::kPictureWidth, frame.w),
              y0 = first_landing(part.y, vga::kPictureHeight, frame.h),
              y1 = first_landing(part.y + part.h, vga::kPictureHeight, frame.h);
    const SDL_Rect out{frame.x + x0, frame.y + y0, x1 - x0, y1 - y0};
    // A shrunken frame can leave a narrow part without any pixel centre. An empty frame ends here
    // too, before source_of would divide by zero.
    if (out.w <= 0 || out.h <= 0) return {0, 0, 0, 0};
    // The surface's pixels may be read only while it is locked, so the row pointers are worked out
    // after this.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {0, 0, 0, 0};
    switch (surface->format->BytesPerPixel) {
    case 4:
        stretch_rows<4>(picture, pitch, surface, frame, out);
        break;
    case 3:
        stretch_rows<3>(picture, pitch, surface, frame, out);
        break;
    case 2:
        stretch_rows<2>(picture, pitch, surface, frame, out);
        break;
    default:
        stretch_rows<1>(picture, pitch, surface, frame, out);
        break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return out;
}

} // namespace con
