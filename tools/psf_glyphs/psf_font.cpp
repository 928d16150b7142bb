/*
 * Turns the bytes of a PSF font into glyph rows and a map from code points to glyph numbers, then
 * picks glyphs from these for code page 437. parse_psf first reduces the two header layouts to the
 * same few values, so one loop copies the glyphs of either version and one walk reads the table
 * behind them. glyph_for searches that map, or goes by position when the map is empty.
 */
#include "psf_font.h"

#include "cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace qtx::tools {
namespace {

// Least significant byte first. The caller makes sure that at + 3 is inside d. The top byte is
// widened before its shift, as 0x80 << 24 does not fit a signed int.
uint32_t le32(const std::vector<unsigned char> &d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

} // namespace

Font parse_psf(const std::vector<unsigned char> &d, const std::string &path) {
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
        has_table = d[2] & 6;
        f.height = d[3];
        bytes_per_glyph = f.height;
        pos = 4;
        utf8_table = false;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        uint32_t header = le32(d, 8), flags = le32(d, 12);
        count = static_cast<int>(le32(d, 16));
        bytes_per_glyph = static_cast<int>(le32(d, 20));
        f.height = static_cast<int>(le32(d, 24));
        // Eight dots make one byte a row, so a glyph's byte count has to equal its height.
        if (le32(d, 28) != 8 || count < 1 || count > 4096 || bytes_per_glyph != f.height)
            throw std::runtime_error(path + ": only 8-pixel-wide fonts are supported");
        has_table = flags & 1;
        pos = header;
        utf8_table = true;
    } else {
        throw std::runtime_error(path + ": not a PSF font");
    }
    if (f.height < 1 || f.height > 32) throw std::runtime_error(path + ": odd glyph height");
    // For PSF 1 with 256 glyphs of 16 rows this is 4096, so the file needs 4 + 4096 = 4100 bytes
    // before a glyph is copied.
    const size_t glyph_bytes = static_cast<size_t>(count) * static_cast<size_t>(bytes_per_glyph);
    need(pos + glyph_bytes);
    for (int i = 0; i < count; ++i) {
        auto at = d.begin() + static_cast<long>(pos) + static_cast<long>(i) * bytes_per_glyph;
        f.glyphs.emplace_back(at, at + f.height);
    }
    pos += glyph_bytes;
    if (!has_table) return f;
    // A terminator, not a code point, moves i on, so a glyph can have several code points or none.
    // Data that ends early ends the walk without an error.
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
            // Neither 0xFF nor 0xFE occurs in UTF-8, so both can be tested before decoding.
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
        // emplace leaves an existing entry alone, which is what keeps the lowest glyph number for
        // a repeated code point.
        f.by_unicode.emplace(u, i);
    }
    return f;
}

Glyph glyph_for(const Font &f, int code, bool code_order, const std::string &path) {
    if (code_order || f.by_unicode.empty()) {
        // A negative code turns into a huge size_t and fails this check too.
        if (static_cast<size_t>(code) >= f.glyphs.size())
            throw std::runtime_error(path + ": only " + std::to_string(f.glyphs.size()) +
                                     " glyphs, too few to take them in code page order");
        return f.glyphs[static_cast<size_t>(code)];
    }
    auto it = f.by_unicode.find(cp437::kToUnicode[code]);
    if (it == f.by_unicode.end()) {
        char buf[64];
        snprintf(buf, sizeof buf, ": no glyph for code 0x%02X (U+%04X)", code,
                 static_cast<unsigned>(cp437::kToUnicode[code]));
        throw std::runtime_error(path + buf);
    }
    return f.glyphs[static_cast<size_t>(it->second)];
}

} // namespace qtx::tools
