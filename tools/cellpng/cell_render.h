// Cell images as pixels: each cell drawn with the VGA font and palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class BlinkShow {
    foreground, // a blinking cell as in its visible phase
    hidden,     // as in its dark phase: background only
    bright_bg,  // bit 7 selects a bright background instead (no blink)
};

struct RenderOptions {
    int font_height = 0; // 16 or 8; 0 picks by the image's height
    BlinkShow blink = BlinkShow::foreground;
    bool nine_dots = false; // 9-pixel cells, column 8 repeated for 0xC0-0xDF
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, row by row
    uint32_t pixel(int x, int y) const {
        const uint8_t *p =
            &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 3];
        return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

// The font an image of `rows` rows is shown with: 8x8 for the tall text
// modes (26 to 50 rows), 8x16 otherwise.
int font_height_for_rows(int rows);

// `cells`: width x height cells, two bytes each (character, attribute).
RgbImage render_cells(const uint8_t *cells, int width, int height, const RenderOptions &o = {});

// Throws std::runtime_error when the file cannot be written.
void write_png(const RgbImage &img, const std::string &path);
