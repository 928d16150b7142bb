// Converts cell images between the picture source, raw .BIN and ANSI art.
//   cellconv [options] INPUT OUTPUT
// INPUT is a picture source (SOURCE.img, --name picks the image) or a .BIN
// (--width, default 80); the OUTPUT's extension picks the form: .BIN, .ANS
// (with a SAUCE record) or .img.
#include "ansi_export.h"
#include "bin_import.h"
#include "cell_input.h"
#include "tool_main.h"
#include "vga_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace qtx::tools {

namespace {

int usage() {
    fprintf(stderr,
            "usage: cellconv [--width N] [--name NAME] [--rows newline|position] [--ice]\n"
            "                [--title T] [--author A] [--group G] [--date CCYYMMDD] [--font F]\n"
            "                INPUT.img|INPUT.BIN OUTPUT.BIN|OUTPUT.ANS|OUTPUT.img\n");
    return 2;
}

// Gives the part after the last dot in lower case, so OUT.BIN and out.bin pick the same form. A
// path without a dot gives an empty string, which run answers with the usage text.
std::string extension(const std::string &path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string e = path.substr(dot + 1);
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

// The local date as CCYYMMDD, the form --date takes.
std::string today() {
    time_t t = time(nullptr);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", localtime(&t));
    return buf;
}

// Binary mode keeps line ends and raw cells as they are. The stream is closed before it is tested,
// because the last buffered bytes may fail only then; a file that could not be opened ends in the
// same exception.
void write_file(const std::string &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) throw std::runtime_error(path + ": cannot write");
}

} // namespace

// Reads the options, loads one image, then converts it by the output's extension. Wrong usage
// returns 2 before any file is touched; failures in reading, converting or writing leave as
// exceptions.
int run(int argc, char **argv) {
    int width = 80;
    std::string name;
    RowBreaks breaks = RowBreaks::kNewline;
    SauceInfo sauce;
    bool font_given = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value is recognised only when another argument follows. As the
        // last argument it falls through to the test for a leading "--" and shows the usage.
        bool more = i + 1 < argc;
        if (a == "--width" && more)
            width = std::atoi(argv[++i]);
        else if (a == "--name" && more)
            name = argv[++i];
        else if (a == "--rows" && more) {
            std::string r = argv[++i];
            if (r == "newline")
                breaks = RowBreaks::kNewline;
            else if (r == "position")
                breaks = RowBreaks::kPosition;
            else
                return usage();
        } else if (a == "--ice")
            sauce.ice_colours = true;
        else if (a == "--title" && more)
            sauce.title = argv[++i];
        else if (a == "--author" && more)
            sauce.author = argv[++i];
        else if (a == "--group" && more)
            sauce.group = argv[++i];
        else if (a == "--date" && more)
            sauce.date = argv[++i];
        else if (a == "--font" && more) {
            sauce.font = argv[++i];
            font_given = true;
        } else if (a.rfind("--", 0) == 0)
            return usage();
        else
            files.push_back(a);
    }
    if (files.size() != 2) return usage();
    // The output form is settled before the input is loaded, so an unknown extension costs no work
    // and creates no file.
    const std::string kind = extension(files[1]);
    if (kind != "bin" && kind != "ans" && kind != "img") return usage();
    CellImage img = load_cell_image(files[0], name, width);
    if (kind == "bin") {
        write_file(files[1], std::string(img.bytes.begin(), img.bytes.end()));
    } else if (kind == "ans") {
        int replaced = 0;
        // The art is complete before anything is written, and the count of replaced cells only
        // causes a warning: the conversion still succeeds.
        std::string art = ansi_of(img, breaks, &replaced);
        if (replaced)
            fprintf(stderr,
                    "cellconv: %d control-character cells have no ANSI form and show a "
                    "look-alike\n",
                    replaced);
        // Title and date are filled in only when still empty, so values given as options win.
        if (sauce.title.empty()) sauce.title = img.name;
        if (sauce.date.empty()) sauce.date = today();
        // ANSI viewers show the 8x8 font where the VGA's text mode would.
        if (!font_given && vga::glyph_height_for_rows(img.height) == 8) sauce.font = "IBM VGA50";
        // The record comes after the art and is told the length of the art alone, so art must not
        // change between the two uses.
        write_file(files[1], art + sauce_record(img, sauce, art.size()));
    } else {
        // The source text is checked against the cells before it is returned, so a failed check
        // throws before the output file is opened.
        write_file(files[1], picture_source_of(img));
    }
    return 0;
}

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::tool_main("cellconv", [&] { return qtx::tools::run(argc, argv); });
}
