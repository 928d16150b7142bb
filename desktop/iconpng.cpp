// Cuts a desktop icon out of a rendered picture: a rectangle of it, centred
// on a transparent square, black made transparent, scaled to each size asked.
//   iconpng PICTURE.png X Y WIDTH HEIGHT OUT_DIR NAME SIZE...
// writes OUT_DIR/SIZExSIZE/apps/NAME.png, the layout of a hicolor icon theme.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Rows follow one another without padding, so pixel (x, y) starts at byte (y * width + x) * 4; the
// functions below all index by this.
struct Rgba {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // 4 bytes a pixel, not premultiplied
};

// A unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The caller owns the returned file, which closes when it leaves scope, also when an exception
// unwinds.
File open_file(const std::string &path, const char *mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) throw std::runtime_error("cannot open " + path);
    return f;
}

// Whatever the PNG's colour type or depth, the result has 8-bit red, green, blue and alpha.
Rgba read_png(const std::string &path) {
    File f = open_file(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) throw std::runtime_error("out of memory");
    Rgba img;
    std::vector<png_bytep> rows;
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. Its structs
    // have no destructors, so they are freed by hand before the failure continues as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path + " is not a PNG picture");
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // These four requests turn palette, grey, low-depth and 16-bit pictures into 4 bytes a pixel,
    // the size the buffer below is given. The alpha of 0xFF goes only to pictures that have none.
    // They must come before png_read_update_info, which applies them to the row layout.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    // libpng wants the address of every row at once, which also lets it fill an interlaced picture
    // in several passes. The pixel buffer must not be resized after this, or the pointers would
    // dangle.
    rows.reserve(static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        rows.push_back(&img.pixels[static_cast<size_t>(y) * img.width * 4]);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

// An existing file is emptied on opening. The rows go out as they are, since the header declares
// the same 8-bit RGBA layout that Rgba holds.
void write_png(const Rgba &img, const std::string &path) {
    File f = open_file(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) throw std::runtime_error("out of memory");
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width),
                 static_cast<png_uint_32>(img.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, &img.pixels[static_cast<size_t>(y) * img.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

// The rectangle on a square of transparent pixels; black is the screen's
// background, so it goes transparent too.
Rgba square_cut(const Rgba &in, int x0, int y0, int w, int h) {
    // This check keeps the reads below inside the picture. The sums cannot overflow because
    // number() lets nothing above 4096 through.
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > in.width || y0 + h > in.height)
        throw std::runtime_error("the rectangle is not inside the picture");
    Rgba out;
    out.width = out.height = std::max(w, h);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // A cut of 100 by 60 gives a 100 square with dx 0 and dy 20. When the difference is odd, the
    // spare row or column ends up at the bottom or right.
    const int dx = (out.width - w) / 2, dy = (out.height - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char *p =
                &in.pixels[(static_cast<size_t>(y0 + y) * in.width + x0 + x) * 4];
            unsigned char *q = &out.pixels[(static_cast<size_t>(dy + y) * out.width + dx + x) * 4];
            // Only exactly 0, 0, 0 counts as black; a pixel of 1, 0, 0 keeps its own alpha.
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            std::copy(p, p + 3, q);
            q[3] = black ? 0 : p[3];
        }
    return out;
}

// Each target pixel is the average of the source area it covers, weighted by
// alpha so transparent pixels lend no colour to the edges.
Rgba scaled(const Rgba &in, int size) {
    Rgba out;
    out.width = out.height = size;
    out.pixels.resize(static_cast<size_t>(size) * size * 4);
    const double step = static_cast<double>(in.width) / size;
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) {
            // From 48 to 32 pixels the step is 1.5, so target column 1 covers 1.5 to 3.0: half of
            // source column 1 and all of column 2.
            const double sx0 = tx * step, sx1 = (tx + 1) * step;
            const double sy0 = ty * step, sy1 = (ty + 1) * step;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            // The bound by the input's height, like the one by its width below, stops rounding in
            // the product from reaching past the last pixel.
            for (int sy = static_cast<int>(sy0); sy < std::min<double>(sy1, in.height); ++sy)
                for (int sx = static_cast<int>(sx0); sx < std::min<double>(sx1, in.width); ++sx) {
                    const double wx = std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0);
                    const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                    const double wgt = wx * wy;
                    const unsigned char *p =
                        &in.pixels[(static_cast<size_t>(sy) * in.width + sx) * 4];
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c] * a * wgt;
                    sum[3] += a * wgt;
                    area += wgt;
                }
            // Dividing by the summed alpha undoes the weighting. With two opaque pixels of red 200
            // and two transparent ones, red is 400 / 2 = 200 and alpha is 255 * 2 / 4, rounded to
            // 128. A fully transparent area has no alpha to divide by and becomes 0.
            unsigned char *q = &out.pixels[(static_cast<size_t>(ty) * size + tx) * 4];
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<unsigned char>(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
            q[3] = static_cast<unsigned char>(area > 0 ? 255 * sum[3] / area + 0.5 : 0);
        }
    return out;
}

// The whole argument must be a decimal number from 0 to 4096. Zero passes because X and Y may be
// 0; square_cut and main refuse it where a size is needed.
int number(const char *s) {
    char *end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*s == 0 || *end != 0 || v < 0 || v > 4096)
        throw std::runtime_error(std::string("not a size: ") + s);
    return static_cast<int>(v);
}

} // namespace

int main(int argc, char **argv) {
    // The program's name, seven fixed arguments and at least one size make nine.
    if (argc < 9) {
        std::fprintf(stderr, "usage: iconpng PICTURE.png X Y WIDTH HEIGHT OUT_DIR NAME SIZE...\n");
        return 2;
    }
    try {
        const Rgba square = square_cut(read_png(argv[1]), number(argv[2]), number(argv[3]),
                                       number(argv[4]), number(argv[5]));
        // Every size is scaled from the full cut, not from the previous icon, so no blur builds
        // up. If one fails, the icons already written stay.
        for (int i = 8; i < argc; ++i) {
            const int size = number(argv[i]);
            if (size == 0) throw std::runtime_error("an icon needs a size above 0");
            const std::string dir = std::string(argv[6]) + "/" + std::to_string(size) + "x" +
                                    std::to_string(size) + "/apps";
            std::filesystem::create_directories(dir);
            write_png(scaled(square, size), dir + "/" + argv[7] + ".png");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "iconpng: %s\n", e.what());
        return 1;
    }
    return 0;
}
