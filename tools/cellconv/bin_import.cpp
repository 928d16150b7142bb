/*
 * Writes an image's cells as picture source text. One pass over the attributes gives each distinct
 * value a symbol and builds the legend, then the glyph rows and colour rows are written from the
 * same cells. The finished text is parsed again and its bytes compared with the input, so a caller
 * gets either a source that reproduces the cells or an exception.
 */
#include "bin_import.h"
#include "cp437.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace qtx::tools {

namespace {

const char *const kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};

// 0x1E gives "yellow on blue" and 0x87 "light grey, blinking"; a black background is not
// mentioned.
std::string describe(uint8_t attr) {
    std::string s = kColourNames[attr & 0x0F];
    if (attr & 0x70) s += std::string(" on ") + kColourNames[(attr >> 4) & 7];
    if (attr & 0x80) s += ", blinking";
    return s;
}

// Every printable ASCII character but '#' (a comment) and '|' (row ends).
std::string symbol_pool() {
    // The hex digits must come first: picture_source_of() uses an attribute below 16 as an index
    // here and treats everything from position 16 on as the general supply. The pool holds 92
    // symbols.
    std::string s = "0123456789abcdef";
    for (char c = '!'; c <= '~'; ++c)
        if (c != '#' && c != '|' && s.find(c) == std::string::npos) s += c;
    return s;
}

} // namespace

std::string picture_source_of(const CellImage &img) {
    static const std::string pool = symbol_pool();
    std::map<uint8_t, char> symbol;
    std::string used;
    std::string legend = "legend\n";
    // Starts at 1 and steps by 2 to visit attributes only; legend entries appear in the order
    // their colours are first met.
    for (size_t i = 1; i < img.bytes.size(); i += 2) {
        uint8_t a = img.bytes[i];
        if (symbol.count(a)) continue;
        // Plain colours on black take their hex digit: easy to read.
        char want = a < 0x10 ? pool[a] : '\0';
        // Other attributes take the first free symbol after the digits, so 0x1E met first becomes
        // '!'. Digits are handed out only when those 76 are gone; a plain colour whose digit was
        // taken that way also ends up here.
        if (!want || used.find(want) != std::string::npos) {
            want = 0;
            for (char c : pool.substr(16))
                if (used.find(c) == std::string::npos) {
                    want = c;
                    break;
                }
            for (size_t k = 0; !want && k < 16; ++k)
                if (used.find(pool[k]) == std::string::npos) want = pool[k];
        }
        if (!want)
            throw std::runtime_error(img.name + ": more than " + std::to_string(pool.size()) +
                                     " different attributes, too many for one legend");
        symbol[a] = want;
        used += want;
        char line[80];
        // The longest line is 46 characters, so the buffer holds any description.
        snprintf(line, sizeof line, "  %c %02X  %s\n", want, a, describe(a).c_str());
        legend += line;
    }
    std::string out = "# " + img.name + ", imported from its cells\n" + legend + "\nimage " +
                      img.name + " " + std::to_string(img.width) + "x" +
                      std::to_string(img.height) + "\nglyphs\n";
    const con::CellView cells = img.view();
    for (int r = 1; r <= img.height; ++r) {
        out += "|";
        for (int c = 1; c <= img.width; ++c) {
            uint8_t ch = cells.ch(c, r);
            if (ch == 0)
                out += "\u2400"; // the source's sign for the byte 0
            else
                cp437::append_utf8(out, ch);
        }
        out += "|\n";
    }
    out += "colours\n";
    for (int r = 1; r <= img.height; ++r) {
        out += "|";
        // Every attribute got its symbol in the first loop, so the lookup does not insert new
        // entries.
        for (int c = 1; c <= img.width; ++c)
            out += symbol[cells.attr(c, r)];
        out += "|\n";
    }
    // Whatever the source form cannot say must not pass unnoticed.
    std::vector<CellImage> back = parse_cell_images(out, img.name + ".img");
    if (back.size() != 1 || back[0].bytes != img.bytes)
        throw std::runtime_error(img.name +
                                 ": the picture source does not give back the same cells");
    return out;
}

} // namespace qtx::tools
