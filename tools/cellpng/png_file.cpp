/*
 * Saves RGBA pictures as RGB PNG files through libpng, and draws a console screen with the default
 * style to save it the same way. Any failure to create or write the file becomes a
 * std::runtime_error.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace qtx::tools {

void write_png(const vga::Image &img, const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot create");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on an error in the calls below, which then free its structures and
    // close the file before throwing. A null info skips setjmp, as png may be null too.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        throw std::runtime_error(path + ": cannot write the PNG");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width),
                 static_cast<png_uint_32>(img.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The pictures are opaque: the alpha byte is left out of the file.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    // The step between rows counts the alpha byte, although the file stores three bytes a pixel.
    const size_t row_bytes = static_cast<size_t>(img.width) * vga::kBytesPerPixel;
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&img.rgba[static_cast<size_t>(y) * row_bytes]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (fclose(f) != 0) throw std::runtime_error(path + ": cannot write the PNG");
}

void write_screen_png(const con::Screen &s, const std::string &path) {
    write_png(vga::picture(s, {}), path);
}

} // namespace qtx::tools
