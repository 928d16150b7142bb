// The window's picture drawn change by change must show what a whole redraw
// shows, through the rectangles it reports alone.
#include "surface_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using con::Screen;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The depth follows from the format. SDL returns null on failure, and the deleter is not called
// for a null pointer, so callers must check the result before using it.
SurfacePtr surface(int w, int h, uint32_t format) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format),
            SDL_FreeSurface};
}

// Width, height and pixel size are taken from the first surface, so both must have the same size
// and format. Rows are compared one at a time, each found through its own surface's pitch, because
// bytes beyond the last pixel of a row are padding and may differ.
bool same_pixels(const SDL_Surface *a, const SDL_Surface *b) {
    const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (memcmp(static_cast<const uint8_t *>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch,
                   static_cast<const uint8_t *>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch,
                   row) != 0)
            return false;
    return true;
}

// A step of the program: what it does to the screen, and the blink phase.
struct Step {
    const char *what;
    // Changes the screen in place. A step that needs no random values ignores the generator.
    void (*change)(Screen &s, std::mt19937 &random);
    vga::BlinkPhase phase;
};

// Changes up to twelve cells, fewer if a position comes up twice. Coordinates count from 1, hence
// the 1 + before each remainder, and s.rows keeps them in range in both 25 and 50 rows. Character
// and attribute take any byte value, so blinking attributes turn up too.
void some_cells(Screen &s, std::mt19937 &random) {
    for (int i = 0; i < 12; ++i) {
        uint8_t *c = s.cell(1 + static_cast<int>(random() % con::kCols),
                            1 + static_cast<int>(random() % static_cast<unsigned>(s.rows)));
        c[0] = static_cast<uint8_t>(random());
        c[1] = static_cast<uint8_t>(random());
    }
}

// The steps build on each other: each starts from the screen and phase the one before it left. The
// cursor moves while it is dark, for example, only because the two steps before it end with the
// cursor phase off. Reordering or inserting steps changes what the later ones exercise.
const Step kSteps[] = {
    {"cells change", some_cells, {true, true}},
    {"the cursor blinks off", [](Screen &, std::mt19937 &) {}, {true, false}},
    {"the text blinks off", [](Screen &, std::mt19937 &) {}, {false, false}},
    {"the cursor moves, then shows",
     [](Screen &s, std::mt19937 &) {
         // Column 80 of the last row is the bottom right cell, where a wrong rounding of the
         // cell's edges would reach the picture's border.
         s.cursor_x = 80;
         s.cursor_y = s.rows;
     },
     {false, true}},
    {"the cursor becomes a block",
     [](Screen &s, std::mt19937 &) { s.cursor_type = con::kCursorSolid; },
     {false, true}},
    {"the cursor hides",
     [](Screen &s, std::mt19937 &) { s.cursor_type = con::kCursorHidden; },
     {true, true}},
    {"cells change under a shown cursor",
     [](Screen &s, std::mt19937 &random) {
         // The step before hid the cursor, so it is made visible again here. The phase stays the
         // same, so the difference in the picture comes from the screen alone: the cursor's new
         // shape and place, and the new attribute under it.
         s.cursor_type = con::kCursorUnderline;
         s.cursor_x = 5;
         s.cursor_y = 3;
         s.cell(5, 3)[1] = static_cast<uint8_t>(random());
     },
     {true, true}},
    {"80 x 50", [](Screen &s, std::mt19937 &) { s.set_mode(con::kTextMode50); }, {true, true}},
    {"cells change in 80 x 50", some_cells, {false, true}},
    {"80 x 25 again",
     [](Screen &s, std::mt19937 &) { s.set_mode(con::kTextMode25); },
     {true, false}},
};

TEST(SurfacePicture, ChangeByChangeShowsWhatAWholeRedrawShows) {
    struct Size {
        int w, h;
    };
    // At 1440 wide a column is exactly 18 pixels, at 800 it is 10, and 700 does not divide evenly
    // by 80 columns. The last size is taller than wide. The three formats take 4, 3 and 2 bytes a
    // pixel.
    for (Size size : {Size{1440, 1080}, Size{800, 600}, Size{700, 500}, Size{1000, 1200}})
        for (uint32_t format :
             {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565}) {
            SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + " " +
                         SDL_GetPixelFormatName(format));
            // Seeded anew for each size and format, so every combination gets the same sequence
            // and a failure can be repeated.
            std::mt19937 random(7);
            Screen s;
            for (uint8_t &b : s.cells)
                b = static_cast<uint8_t>(random());
            con::SurfacePicture step_by_step;
            // drawn is the surface the picture is kept in. seen stands for the window: after the
            // first full copy it receives only the reported rectangles.
            SurfacePtr drawn = surface(size.w, size.h, format),
                       seen = surface(size.w, size.h, format);
            ASSERT_TRUE(drawn && seen);
            step_by_step.draw(s, {true, true}, drawn.get(), false);
            SDL_BlitSurface(drawn.get(), nullptr, seen.get(), nullptr);
            for (const Step &step : kSteps) {
                SCOPED_TRACE(step.what);
                step.change(s, random);
                // The rectangle is taken by value because SDL_BlitSurface writes the clipped
                // result back into its destination rectangle.
                for (SDL_Rect r : step_by_step.draw(s, step.phase, drawn.get(), false))
                    SDL_BlitSurface(drawn.get(), &r, seen.get(), &r);
                // A new picture on a new surface has no earlier drawing to rely on, so it serves
                // as the reference for this step.
                con::SurfacePicture whole;
                SurfacePtr redrawn = surface(size.w, size.h, format);
                whole.draw(s, step.phase, redrawn.get(), true);
                // Comparing seen rather than drawn also catches a pixel that was drawn correctly
                // but lies outside every reported rectangle.
                EXPECT_TRUE(same_pixels(seen.get(), redrawn.get()));
            }
        }
}

TEST(SurfacePicture, ABlinkShowsOneCell) {
    Screen s;
    s.fill(' ', con::kNormalAttr);
    s.cursor_x = 10;
    s.cursor_y = 4;
    con::SurfacePicture picture;
    SurfacePtr drawn = surface(1440, 1080, SDL_PIXELFORMAT_RGB888);
    picture.draw(s, {true, true}, drawn.get(), false);
    // Only the cursor phase differs from the first draw, so the cursor's cell is all that may be
    // reported.
    const std::vector<SDL_Rect> shown = picture.draw(s, {true, false}, drawn.get(), false);
    // ASSERT, because the checks below read shown[0].
    ASSERT_EQ(shown.size(), 1u);
    // Cell (10, 4) of the 1440 x 1080 frame: 18 pixels wide, 43 or 44 high.
    EXPECT_EQ(shown[0].x, 9 * 18);
    EXPECT_EQ(shown[0].w, 18);
    // 1080 / 25 is 43.2, so the rows cannot all be equally high in whole pixels.
    EXPECT_GE(shown[0].h, 43);
    EXPECT_LE(shown[0].h, 44);
    // The cursor is already dark and the screen holds only spaces in the normal attribute, so
    // turning the text phase off must report no rectangle.
    EXPECT_TRUE(picture.draw(s, {false, false}, drawn.get(), false).empty())
        << "nothing blinks but the cursor";
}

} // namespace
