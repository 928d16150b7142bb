/*
 * Draws character cells into an RGB buffer and saves such a buffer as a PNG. The options and the
 * row count fix the size of a cell in dots, then each dot takes the foreground or background
 * colour of its cell from the palette. Saving is a separate step that passes the finished rows to
 * libpng, so a caller can still draw on the picture in between.
 */
#include "cell_render.h"
#include "vga_font.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

// 25 rows of 16 and 50 rows of 8 both make 400 lines; 51 rows and more go back to 16.
int font_height_for_rows(int rows) {
    return rows > 25 && rows <= 50 ? 8 : 16;
}

// A font height other than 8 or 16 falls back to the choice by rows. 80 x 25 cells give 640 x 400
// pixels, or 720 x 400 with nine dots.
RgbImage render_cells(const uint8_t *cells, int width, int height, const RenderOptions &o) {
    const int fh =
        o.font_height == 8 || o.font_height == 16 ? o.font_height : font_height_for_rows(height);
    const int cw = o.nine_dots ? 9 : 8;
    RgbImage img;
    img.width = width * cw;
    img.height = height * fh;
    img.rgb.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3, 0);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            const uint8_t ch = cells[(cy * width + cx) * 2];
            const uint8_t attr = cells[(cy * width + cx) * 2 + 1];
            int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
            bool ink = true;
            // Bit 7 is not part of bg above. For 0x9F the background is 1, or 9 with bright_bg;
            // with hidden, every dot of the cell takes the background.
            if (attr & 0x80) {
                if (o.blink == BlinkShow::bright_bg)
                    bg |= 8;
                else if (o.blink == BlinkShow::hidden)
                    ink = false;
            }
            const unsigned char *glyph = vga_glyph(fh, ch);
            const bool line_char = ch >= 0xC0 && ch <= 0xDF;
            for (int py = 0; py < fh; ++py)
                for (int px = 0; px < cw; ++px) {
                    bool on;
                    // A glyph row holds eight dots. The ninth is background, except that 0xC0-0xDF
                    // repeat the eighth so that horizontal lines join from cell to cell.
                    if (px < 8)
                        on = glyph[py] & (0x80 >> px);
                    else
                        on = line_char && (glyph[py] & 1);
                    uint32_t c = VGA_PALETTE[ink && on ? fg : bg];
                    size_t at =
                        (static_cast<size_t>(cy * fh + py) * static_cast<size_t>(img.width) +
                         static_cast<size_t>(cx * cw + px)) *
                        3;
                    img.rgb[at] = static_cast<uint8_t>(c >> 16);
                    img.rgb[at + 1] = static_cast<uint8_t>(c >> 8);
                    img.rgb[at + 2] = static_cast<uint8_t>(c);
                }
        }
    return img;
}

void write_png(const RgbImage &img, const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot create");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, up to the end of writing. That jump runs no
    // destructors, so the code after it must not create objects that own anything.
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
    for (int y = 0; y < img.height; ++y)
        png_write_row(png,
                      const_cast<png_bytep>(
                          &img.rgb[static_cast<size_t>(y) * static_cast<size_t>(img.width) * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last bytes, so a full disk may show only here.
    if (fclose(f) != 0) throw std::runtime_error(path + ": cannot write the PNG");
}
