/*
 * Prints a module image as text: the order list, then a grid of rows and channels for each pattern
 * the image holds whole. Each cell is turned by cell_text into a field six characters wide, which
 * keeps the channel columns aligned.
 */
#include "module_listing.h"

#include "module_layout.h"

#include <cstdio>

namespace qtx::tools {

namespace {

std::string hex(unsigned v) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

} // namespace

// Tests run from special to plain: instrument change, empty, key-off, and only then a pitch. Note
// 48 gives index 48 % 12 = 0 and octave 48 / 12 = 4, so "C-4".
std::string cell_text(std::uint8_t note, std::uint8_t effect) {
    static const char *const kNoteNames[hsc::kNotesPerOctave] = {
        "C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (hsc::is_instrument_change(note)) {
        char s[8];
        // Padding to four characters plus two spaces matches the width of a note, a space and an
        // effect.
        std::snprintf(s, sizeof s, "@%-3u", static_cast<unsigned>(effect));
        return std::string(s) + "  ";
    }
    std::string n;
    if (note == hsc::kNoNote)
        n = "...";
    else if (note > hsc::kHighestNote)
        n = "===";
    else
        n = std::string(kNoteNames[note % hsc::kNotesPerOctave]) +
            static_cast<char>('0' + note / hsc::kNotesPerOctave);
    return n + " " + (effect ? hex(effect) : "..");
}

std::string module_listing(const std::vector<std::uint8_t> &m,
                           const std::vector<std::string> &pattern_names) {
    std::string out = "order:";
    // The size test keeps a short image from being read past its end; its order line stays empty.
    for (std::size_t i = 0; i < hsc::kOrderLength && hsc::kPatternOffset <= m.size(); ++i) {
        const std::uint8_t e = m[hsc::kOrderOffset + i];
        if (e == hsc::kEndMarker) break;
        // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a
        // short literal added to a temporary string.
        out += hsc::is_pattern_entry(e) ? " " : " jump ";
        out += std::to_string(hsc::is_pattern_entry(e) ? e : hsc::jump_target(e));
    }
    out += "\n";
    // Patterns are counted from the image size, so an incomplete one at the end is not printed.
    for (std::size_t p = 0; hsc::played_bytes(p + 1) <= m.size(); ++p) {
        out += "\npattern " + std::to_string(p);
        if (p < pattern_names.size()) out += " (" + pattern_names[p] + ")";
        out += "\n";
        for (std::size_t row = 0; row < hsc::kRowsPerPattern; ++row) {
            char label[8];
            // The bar mark stands at rows 0, 16, 32 and so on.
            std::snprintf(label, sizeof label, "%2zu%s", row, row % 16 == 0 ? "|" : " ");
            out += label;
            for (std::size_t ch = 0; ch < hsc::kChannels; ++ch) {
                const std::size_t at = hsc::cell_offset(p, row, ch);
                out += ' ';
                out += cell_text(m[at], m[at + 1]);
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace qtx::tools
