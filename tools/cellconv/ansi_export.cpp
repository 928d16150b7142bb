#include "ansi_export.h"

#include "ansi_colours.h"

#include <cstdio>

namespace qtx::tools {

namespace {

using con::background_of;
using con::blank_glyph;
using con::foreground_of;

std::string sgr(uint8_t attr) {
    std::string s = "\x1b[0";
    if (foreground_of(attr) & con::kBrightBit) s += ";1";
    if (con::blinks(attr)) s += ";5";
    s += ";3" + std::to_string(con::kAnsiOfPc[foreground_of(attr) & 7]);
    if (background_of(attr)) s += ";4" + std::to_string(con::kAnsiOfPc[background_of(attr)]);
    return s + "m";
}

// Shows nothing on a fresh ANSI screen: a blank glyph on black that does not blink.
bool blank_on_black(uint8_t ch, uint8_t attr) {
    return blank_glyph(ch) && background_of(attr) == 0 && !con::blinks(attr);
}

void put_field(std::string &out, const std::string &text, size_t size) {
    std::string f = text.substr(0, size);
    f.resize(size, ' ');
    out += f;
}

void put16(std::string &out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

} // namespace

uint8_t ansi_safe_char(uint8_t ch) {
    switch (ch) {
    case 0x00:
        return ' ';
    case 0x07:
        return 0xF9; // bullet
    case 0x08:
        return 0xDB; // inverse bullet
    case 0x09:
        return 'o'; // circle
    case 0x0A:
        return 0xDB; // inverse circle
    case 0x0D:
        return 0x0E; // note
    case 0x1A:
        return '>'; // right arrow
    case 0x1B:
        return '<'; // left arrow
    default:
        return ch;
    }
}

std::string ansi_of(const CellImage &img, RowBreaks breaks, int *replaced) {
    std::string out = "\x1b[0m";
    int swaps = 0;
    int current = con::kNormalAttr; // after the reset
    const con::CellView cells = img.view();
    for (int y = 1; y <= img.height; ++y) {
        // Blanks on black at the end of a row need not be written.
        int used = img.width;
        while (used > 0 && blank_on_black(cells.ch(used, y), cells.attr(used, y)))
            --used;
        if (breaks == RowBreaks::kPosition) out += "\x1b[" + std::to_string(y) + ";1H";
        for (int x = 1; x <= used; ++x) {
            uint8_t ch = cells.ch(x, y), attr = cells.attr(x, y);
            // A blank shows only its background (and blink): its foreground may stay.
            bool same = blank_glyph(ch) ? (attr & 0xF0) == (current & 0xF0) : attr == current;
            if (!same) {
                out += sgr(attr);
                current = attr;
            }
            uint8_t safe = ansi_safe_char(ch);
            if (safe != ch && ch != 0x00) ++swaps;
            out += static_cast<char>(safe);
        }
        if (breaks == RowBreaks::kNewline && y < img.height && !(used == 80 && img.width == 80)) {
            if (current & 0xF0) {
                out += "\x1b[0m";
                current = con::kNormalAttr;
            }
            out += "\r\n";
        }
    }
    out += "\x1b[0m";
    if (replaced) *replaced = swaps;
    return out;
}

std::string sauce_record(const CellImage &img, const SauceInfo &info, size_t data_size) {
    std::string s = "\x1a";
    s += "SAUCE00";
    put_field(s, info.title, 35);
    put_field(s, info.author, 20);
    put_field(s, info.group, 20);
    put_field(s, info.date, 8);
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((data_size >> (8 * i)) & 0xFF);
    s += static_cast<char>(1); // data type: character
    s += static_cast<char>(1); // file type: ANSi
    put16(s, static_cast<unsigned>(img.width));
    put16(s, static_cast<unsigned>(img.height));
    put16(s, 0);
    put16(s, 0);
    s += static_cast<char>(0); // no comment block
    // Flags: iCE colours in bit 0; 8-pixel letter spacing (01) in bits 1-2.
    s += static_cast<char>((info.ice_colours ? 1 : 0) | 0x02);
    std::string font = info.font.substr(0, 22);
    font.resize(22, '\0');
    s += font;
    return s;
}

} // namespace qtx::tools
