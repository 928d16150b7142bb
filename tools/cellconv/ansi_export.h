// Cell images as ANSI art: code page 437 bytes with ANSI colour escapes,
// ending in a SAUCE record that tells ANSI editors the size and font.
#pragma once
#include "cell_image_source.h"

#include <cstdint>
#include <string>

namespace qtx::tools {

struct SauceInfo {
    std::string title, author, group;
    std::string date;             // CCYYMMDD
    bool ice_colours = false;     // bit 7 a bright background, not blink
    std::string font = "IBM VGA"; // "IBM VGA50" for 8x8 cells
};

enum class RowBreaks {
    kNewline,  // CR LF after each row; a full 80-cell row wraps by itself
    kPosition, // each row starts with a cursor position escape
};

// The ANSI text of the image, without the SAUCE record. Bytes an ANSI
// reader would act on (BEL, BS, TAB, LF, CR, EOF, ESC) are replaced by look-alikes;
// `replaced` counts them.
std::string ansi_of(const CellImage &img, RowBreaks breaks, int *replaced = nullptr);

// The end of an ANSI file: the EOF byte, then the 128-byte SAUCE record for
// `data_size` bytes of art of the image's size.
std::string sauce_record(const CellImage &img, const SauceInfo &info, size_t data_size);

// The character shown for `ch` in ANSI text.
uint8_t ansi_safe_char(uint8_t ch);

} // namespace qtx::tools
