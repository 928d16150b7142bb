// PNG files read back as pixels, for comparing pictures in tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
    int width = 0, height = 0; // 0 x 0 when the file cannot be read
    std::vector<uint32_t> px;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const {
        return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

PngPixels read_png_pixels(const std::string &path);
