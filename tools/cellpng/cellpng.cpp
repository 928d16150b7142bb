// Renders cell images to PNG with the VGA font and palette.
//   cellpng [options] IMAGE.BIN OUT.png         (--width N, default 80)
//   cellpng [options] SOURCE.img NAME OUT.png
//   cellpng [options] --all DIR SOURCE.img...   (every image, DIR/NAME.png)
#include "cell_input.h"
#include "png_file.h"
#include "tool_main.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace qtx::tools {
namespace {

// One set of choices for a whole run, shared by each image it renders.
struct Options {
    int font_height = 0; // 16 or 8; 0 picks by the image's height
    vga::Blink blink = vga::Blink::kVisible;
    bool nine_dots = false;
};

int usage() {
    fprintf(
        stderr,
        "usage: cellpng [--width N] [--font 8|16] [--blink fg|hide|ice] [--nine]\n"
        "               IMAGE.BIN OUT.png | SOURCE.img NAME OUT.png | --all DIR SOURCE.img...\n");
    return 2;
}

// Height 0 is resolved here for each image, so one --all run can draw images of different row
// counts with different fonts. The view passed on points into img.bytes, and img must stay alive
// during the call.
void render(const CellImage &img, const Options &o, const std::string &out) {
    vga::CellStyle style;
    style.glyph_height = o.font_height ? o.font_height : vga::glyph_height_for_rows(img.height);
    style.nine_dots = o.nine_dots;
    style.blink = o.blink;
    write_png(vga::cells_image({img.bytes.data(), img.width, img.height}, style), out);
}

} // namespace

// Reads the options, then picks one of three forms from --all, the number of plain arguments and
// whether the first is a picture source. Wrong usage returns 2; errors in loading or writing leave
// as exceptions.
int run(int argc, char **argv) {
    Options o;
    int width = 80;
    std::string all_dir;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Without a following argument an option that needs one reaches the leading "--" test and
        // ends in the usage text.
        bool more = i + 1 < argc;
        if (a == "--width" && more)
            width = std::atoi(argv[++i]);
        else if (a == "--font" && more)
            o.font_height = std::atoi(argv[++i]);
        else if (a == "--blink" && more) {
            std::string b = argv[++i];
            if (b == "fg")
                o.blink = vga::Blink::kVisible;
            else if (b == "hide")
                o.blink = vga::Blink::kHidden;
            else if (b == "ice")
                o.blink = vga::Blink::kBrightBackground;
            else
                return usage();
        } else if (a == "--nine")
            o.nine_dots = true;
        else if (a == "--all" && more)
            all_dir = argv[++i];
        else if (a.rfind("--", 0) == 0)
            return usage();
        else
            args.push_back(a);
    }
    // Checked once after the loop and before any file is read, so render sees only 8, 16 or 0 for
    // the automatic choice.
    if (o.font_height != 0 && o.font_height != 8 && o.font_height != 16) return usage();
    // With --all each plain argument is a source, and the image names become the file names in the
    // directory.
    if (!all_dir.empty()) {
        if (args.empty()) return usage();
        for (const auto &src : args)
            for (const auto &img : read_cell_image_file(src))
                render(img, o, all_dir + "/" + img.name + ".png");
    } else if (args.size() == 2 && !is_picture_source(args[0])) {
        // A raw file is loaded with an empty name, and its width comes from --width.
        render(load_cell_image(args[0], "", width), o, args[1]);
    } else if (args.size() == 3 && is_picture_source(args[0])) {
        render(load_cell_image(args[0], args[1], width), o, args[2]);
    } else {
        // Reached, for example, by a picture source without an image name or a raw file with one.
        return usage();
    }
    return 0;
}

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::tool_main("cellpng", [&] { return qtx::tools::run(argc, argv); });
}
