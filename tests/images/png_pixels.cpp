/*
 * Decodes a PNG to 8-bit RGB through libpng's simplified reader and packs each pixel into one
 * integer; the size is set only after both libpng steps succeed, so a failure leaves 0 x 0.
 */
#include "png_pixels.h"

#include <png.h>

PngPixels read_png_pixels(const std::string &path) {
    PngPixels out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    for (size_t i = 0; i < buf.size(); i += 3)
        out.px.push_back(static_cast<uint32_t>(buf[i] << 16 | buf[i + 1] << 8 | buf[i + 2]));
    return out;
}
