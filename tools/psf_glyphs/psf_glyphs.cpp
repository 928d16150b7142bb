// Writes the 256 code page 437 glyphs of PC screen fonts (PSF 1 or 2, gzip'd
// or not) as a C++ table. A font with a Unicode table is looked up through the
// code page's glyphs unless --code-order is given; one without is taken to be
// in code page order. Patches take single glyphs from other fonts, by position.
// The tables it writes are committed under console/vga; this regenerates them.
#include "cp437.h"
#include "psf_font.h"
#include "tool_main.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qtx::tools {
namespace {

// Collects the unpacked bytes in blocks of up to 8192. gzread gives 0 at the end and a negative
// number on failure, so the last n tells the two apart once the loop is over.
std::vector<unsigned char> read_file(const std::string &path) {
    gzFile f = gzopen(path.c_str(), "rb"); // reads plain files as they are
    if (!f) throw std::runtime_error(path + ": cannot open");
    std::vector<unsigned char> out;
    unsigned char buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    bool bad = n < 0;
    gzclose(f);
    if (bad) throw std::runtime_error(path + ": not a readable gzip file");
    return out;
}

// Keeps what follows the last slash, so "fonts/a.psf.gz" gives "a.psf.gz"; a path without a slash
// comes back whole.
std::string base_name(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One glyph to replace: the code page position to fill, and the position of the new glyph in the
// other font.
struct Patch {
    int code, index;
    std::string font;
};

// CODE=FONT:INDEX
Patch parse_patch(const std::string &p) {
    // The first '=' and the last ':' divide the text, so the font path may itself contain colons.
    // "0x41=b.psf:7" gives code 65, font "b.psf" and index 7.
    size_t eq = p.find('='), colon = p.rfind(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq)
        throw std::runtime_error("bad patch '" + p + "'");
    char *end;
    Patch out;
    // Base 0 takes decimal, 0x for hexadecimal and a leading 0 for octal, so 010 means 8. The
    // number has to end right at the '=', which refuses "65x=".
    out.code = static_cast<int>(std::strtol(p.c_str(), &end, 0));
    if (end != p.c_str() + eq || out.code < 0 || out.code > 255)
        throw std::runtime_error("bad code in patch '" + p + "'");
    out.font = p.substr(eq + 1, colon - eq - 1);
    out.index = static_cast<int>(std::strtol(p.c_str() + colon + 1, &end, 0));
    if (*end || out.index < 0) throw std::runtime_error("bad index in patch '" + p + "'");
    return out;
}

// Needs 256 glyphs of at least height rows in table, as neither is checked here; run compares the
// heights before it calls this.
void write_table(const std::string &out_path, const std::string &name, int height,
                 const std::vector<std::string> &from, const std::string &origin,
                 const std::vector<Glyph> &table) {
    FILE *out = fopen(out_path.c_str(), "w");
    if (!out) throw std::runtime_error(out_path + ": cannot write");
    fprintf(out,
            "// The 8x%d glyphs of code page 437: a row a line, top row first, the\n"
            "// leftmost dot the highest bit.\n",
            height);
    for (const auto &line : from)
        fprintf(out, "// %s\n", line.c_str());
    if (!origin.empty()) fprintf(out, "// %s\n", origin.c_str());
    fprintf(out, "// Written by tools/psf_glyphs (build target vga_glyphs): to change a glyph,\n"
                 "// change the fonts that target takes, not this file.\n"
                 "#include \"vga_glyphs.h\"\n\n// clang-format off\n");
    // The array is defined by its qualified name, which compiles only if vga_glyphs.h declares it
    // in namespace vga with the same dimensions.
    fprintf(out, "const unsigned char vga::%s[256][%d] = {\n", name.c_str(), height);
    for (int c = 0; c < 256; ++c) {
        std::string shown;
        // These three codes have nothing visible to show, so shown stays empty and the parentheses
        // are left out as well. For the others the closing parenthesis matters at 0x5C: a
        // backslash at the end of the line would pull the next line into the comment.
        if (c != 0x00 && c != 0x20 && c != 0xFF)
            cp437::append_utf8(shown, static_cast<unsigned char>(c));
        fprintf(out, "    { // 0x%02X%s%s%s\n", c, shown.empty() ? "" : " (", shown.c_str(),
                shown.empty() ? "" : ")");
        for (int r = 0; r < height; ++r) {
            char bits[9];
            // Goes from the highest bit down, so the text reads as the dots do on screen: 0x81
            // becomes 10000001.
            for (int b = 0; b < 8; ++b)
                bits[b] =
                    table[static_cast<size_t>(c)][static_cast<size_t>(r)] & (0x80 >> b) ? '1' : '0';
            bits[8] = 0;
            fprintf(out, "        0b%s,\n", bits);
        }
        fprintf(out, "    },\n");
    }
    fprintf(out, "};\n");
    // Buffered text may reach the disk only when the file is closed, so a full disk can show up
    // here first.
    if (fclose(out) != 0) throw std::runtime_error(out_path + ": cannot write");
}

} // namespace

// Reads the options, builds the table from the main font, lays the patches over it and writes the
// result. Wrong usage returns 2, while faults in fonts, patches or files are thrown.
int run(int argc, char **argv) {
    std::string name, font_path, out_path, origin;
    int height = 0;
    bool code_order = false;
    std::vector<std::string> patches;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // This option has no value, so it is handled before the check that another argument
        // follows.
        if (a == "--code-order") {
            code_order = true;
            continue;
        }
        if (i + 1 >= argc) {
            name.clear(); // an option without its value: show the usage
            break;
        }
        std::string v = argv[++i];
        if (a == "--name")
            name = v;
        else if (a == "--height")
            height = std::atoi(v.c_str());
        else if (a == "--font")
            font_path = v;
        else if (a == "--patch")
            patches.push_back(v);
        else if (a == "--origin")
            origin = v;
        else if (a == "--out")
            out_path = v;
        else {
            // An empty name makes the check after the loop print the usage, whatever else was
            // given.
            name.clear();
            break;
        }
    }
    // atoi gives 0 for text that is not a number, so height < 1 catches that along with a missing
    // --height.
    if (name.empty() || font_path.empty() || out_path.empty() || height < 1) {
        fprintf(stderr, "usage: psf_glyphs --name ARRAY --height N --font F.psf.gz [--code-order]\n"
                        "                  [--patch CODE=F.psf.gz:INDEX]... [--origin TEXT] "
                        "--out OUT.cpp\n");
        return 2;
    }
    Font font = parse_psf(read_file(font_path), font_path);
    // write_table reads height rows from each glyph, so a font of another height cannot be used.
    if (font.height != height)
        throw std::runtime_error(font_path + ": glyphs are " + std::to_string(font.height) +
                                 " rows high");
    std::vector<Glyph> table(256);
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = glyph_for(font, c, code_order, font_path);
    std::vector<std::string> from{"From the font " + base_name(font_path) +
                                  (patches.empty() ? "." : ", but for:")};
    // Patches apply in the order given: if two name the same code, the later glyph stays, though
    // both are listed in the comment of the output.
    for (const auto &text : patches) {
        Patch p = parse_patch(text);
        Font other = parse_psf(read_file(p.font), p.font);
        if (other.height != height || p.index >= static_cast<int>(other.glyphs.size()))
            throw std::runtime_error("patch '" + text + "' does not fit");
        table[static_cast<size_t>(p.code)] = other.glyphs[static_cast<size_t>(p.index)];
        char buf[96];
        snprintf(buf, sizeof buf, "  0x%02X: glyph 0x%02X of %s", p.code, p.index,
                 base_name(p.font).c_str());
        from.push_back(buf);
    }
    // Opening the output empties it, so this comes after all fonts and patches are read; a fault
    // in one of those leaves an earlier table as it was.
    write_table(out_path, name, height, from, origin, table);
    return 0;
}

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::tool_main("psf_glyphs", [&] { return qtx::tools::run(argc, argv); });
}
