// Turns a gzip'd PC screen font (PSF 1 or 2) into a C++ array of the 256
// code page 437 glyphs. A font with a Unicode table is looked up through the
// code page's glyphs; one without is taken to be in code page order.
// Patches take single glyphs from another font where the first one differs.
// The tables it writes are committed under console/vga; this regenerates them.
#include "cp437.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qtx::tools {
namespace {

struct Font {
    int height = 0;
    std::vector<std::vector<unsigned char>> glyphs;
    std::map<char32_t, int> by_unicode; // first glyph that shows a code point
};

std::vector<unsigned char> read_gz(const std::string &path) {
    gzFile f = gzopen(path.c_str(), "rb");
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

uint32_t le32(const std::vector<unsigned char> &d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

Font load(const std::string &path) {
    std::vector<unsigned char> d = read_gz(path);
    Font f;
    auto need = [&](size_t n) {
        if (d.size() < n) throw std::runtime_error(path + ": truncated font");
    };
    need(4);
    size_t pos;
    int count, bytes_per_glyph;
    bool has_table;
    bool utf8_table;
    if (d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 1) ? 512 : 256;
        has_table = d[2] & 2;
        f.height = d[3];
        bytes_per_glyph = f.height;
        pos = 4;
        utf8_table = false;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        uint32_t header = le32(d, 8), flags = le32(d, 12);
        count = static_cast<int>(le32(d, 16));
        bytes_per_glyph = static_cast<int>(le32(d, 20));
        f.height = static_cast<int>(le32(d, 24));
        if (le32(d, 28) != 8 || count < 1 || count > 4096)
            throw std::runtime_error(path + ": only 8-pixel-wide fonts are supported");
        has_table = flags & 1;
        pos = header;
        utf8_table = true;
    } else {
        throw std::runtime_error(path + ": not a PSF font");
    }
    need(pos + static_cast<size_t>(count * bytes_per_glyph));
    for (int i = 0; i < count; ++i) {
        auto at = d.begin() + static_cast<long>(pos) + i * bytes_per_glyph;
        f.glyphs.emplace_back(at, at + f.height);
    }
    pos += static_cast<size_t>(count * bytes_per_glyph);
    if (!has_table) return f;
    for (int i = 0; i < count && pos < d.size();) {
        char32_t u;
        if (!utf8_table) {
            need(pos + 2);
            u = d[pos] | d[pos + 1] << 8;
            pos += 2;
            if (u == 0xFFFF) {
                ++i;
                continue;
            }
            if (u == 0xFFFE) continue; // sequences follow: not single glyphs
        } else {
            if (d[pos] == 0xFF) {
                ++i;
                ++pos;
                continue;
            }
            if (d[pos] == 0xFE) {
                ++pos;
                continue;
            }
            std::string s(d.begin() + static_cast<long>(pos),
                          d.begin() + static_cast<long>(std::min(d.size(), pos + 4)));
            size_t p = 0;
            if (!cp437::decode_utf8(s, p, u))
                throw std::runtime_error(path + ": bad Unicode table");
            pos += p;
        }
        f.by_unicode.emplace(u, i);
    }
    return f;
}

std::vector<unsigned char> glyph_for(const Font &f, int code, const std::string &path) {
    if (f.by_unicode.empty()) return f.glyphs.at(static_cast<size_t>(code));
    auto it = f.by_unicode.find(cp437::kToUnicode[code]);
    if (it == f.by_unicode.end()) {
        char buf[64];
        snprintf(buf, sizeof buf, ": no glyph for code 0x%02X (U+%04X)", code,
                 static_cast<unsigned>(cp437::kToUnicode[code]));
        throw std::runtime_error(path + buf);
    }
    return f.glyphs[static_cast<size_t>(it->second)];
}

std::string base_name(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int run(int argc, char **argv) {
    std::string name, font_path, out_path, origin;
    int height = 0;
    std::vector<std::string> patches; // CODE=FILE:INDEX
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--name")
            name = v;
        else if (a == "--height")
            height = std::atoi(v.c_str());
        else if (a == "--font")
            font_path = v;
        else if (a == "--patch")
            patches.push_back(v);
        else if (a == "--out")
            out_path = v;
        else if (a == "--origin")
            origin = v;
    }
    if (name.empty() || font_path.empty() || out_path.empty() || height < 1) {
        fprintf(stderr, "usage: psf_glyphs --name ARRAY --height N --font F.psf.gz "
                        "[--patch CODE=F.psf.gz:INDEX]... [--origin TEXT] --out OUT.cpp\n");
        return 2;
    }
    try {
        Font font = load(font_path);
        if (font.height != height)
            throw std::runtime_error(font_path + ": glyphs are " + std::to_string(font.height) +
                                     " rows high");
        std::vector<std::vector<unsigned char>> table(256);
        for (int c = 0; c < 256; ++c)
            table[static_cast<size_t>(c)] = glyph_for(font, c, font_path);
        for (const auto &p : patches) {
            size_t eq = p.find('='), colon = p.rfind(':');
            if (eq == std::string::npos || colon == std::string::npos || colon < eq)
                throw std::runtime_error("bad patch '" + p + "'");
            int code = static_cast<int>(std::strtol(p.substr(0, eq).c_str(), nullptr, 0));
            std::string from = p.substr(eq + 1, colon - eq - 1);
            int index = static_cast<int>(std::strtol(p.substr(colon + 1).c_str(), nullptr, 0));
            Font other = load(from);
            if (other.height != height || code < 0 || code > 255 || index < 0 ||
                index >= static_cast<int>(other.glyphs.size()))
                throw std::runtime_error("patch '" + p + "' does not fit");
            table[static_cast<size_t>(code)] = other.glyphs[static_cast<size_t>(index)];
        }
        FILE *out = fopen(out_path.c_str(), "w");
        if (!out) throw std::runtime_error(out_path + ": cannot write");
        std::string from = base_name(font_path);
        for (const auto &p : patches)
            from += ", " + p.substr(0, p.find('=') + 1) + base_name(p.substr(p.find('=') + 1));
        fprintf(out, "// Written by tools/psf_glyphs from %s.\n", from.c_str());
        if (!origin.empty()) fprintf(out, "// %s\n", origin.c_str());
        fprintf(out, "#include \"vga_glyphs.h\"\n\n// clang-format off\n");
        fprintf(out, "const unsigned char vga::%s[256][%d] = {\n", name.c_str(), height);
        for (int c = 0; c < 256; ++c) {
            fprintf(out, "    {");
            for (int r = 0; r < height; ++r)
                fprintf(out, "0x%02X%s", table[static_cast<size_t>(c)][static_cast<size_t>(r)],
                        r + 1 < height ? ", " : "");
            fprintf(out, "}, // 0x%02X\n", c);
        }
        fprintf(out, "};\n");
        if (fclose(out) != 0) throw std::runtime_error(out_path + ": cannot write");
    } catch (const std::exception &e) {
        fprintf(stderr, "psf_glyphs: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::run(argc, argv);
}
