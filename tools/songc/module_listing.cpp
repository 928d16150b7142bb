#include "module_listing.h"

#include <cstdio>

namespace songc {

namespace {

constexpr std::size_t order_offset = 1536;
constexpr std::size_t order_length = 51;
constexpr std::size_t pattern_offset = order_offset + order_length;
constexpr std::size_t pattern_bytes = 64 * 9 * 2;

std::string hex(unsigned v) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

} // namespace

std::string cell_text(std::uint8_t note, std::uint8_t effect) {
    static const char *const names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    if (note & 0x80) {
        char s[8];
        std::snprintf(s, sizeof s, "@%-3u", static_cast<unsigned>(effect));
        return std::string(s) + "  ";
    }
    std::string n;
    if (note == 0)
        n = "...";
    else if (note > 96)
        n = "===";
    else
        n = std::string(names[note % 12]) + static_cast<char>('0' + note / 12);
    return n + " " + (effect ? hex(effect) : "..");
}

std::string module_listing(const std::vector<std::uint8_t> &m,
                           const std::vector<std::string> &pattern_names) {
    std::string out = "order:";
    for (std::size_t i = 0; i < order_length && pattern_offset <= m.size(); ++i) {
        const std::uint8_t e = m[order_offset + i];
        if (e == 0xFF) break;
        // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a
        // short literal added to a temporary string.
        out += e & 0x80 ? " jump " : " ";
        out += std::to_string(e & 0x80 ? e & 0x7F : e);
    }
    out += "\n";
    for (std::size_t p = 0; pattern_offset + (p + 1) * pattern_bytes <= m.size(); ++p) {
        out += "\npattern " + std::to_string(p);
        if (p < pattern_names.size()) out += " (" + pattern_names[p] + ")";
        out += "\n";
        for (std::size_t row = 0; row < 64; ++row) {
            char label[8];
            std::snprintf(label, sizeof label, "%2zu%s", row, row % 16 == 0 ? "|" : " ");
            out += label;
            for (std::size_t ch = 0; ch < 9; ++ch) {
                const std::size_t at = pattern_offset + p * pattern_bytes + (row * 9 + ch) * 2;
                out += ' ';
                out += cell_text(m[at], m[at + 1]);
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace songc
