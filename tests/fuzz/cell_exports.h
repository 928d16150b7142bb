// What the picture tools make of a cell image read from outside: ANSI art
// with its SAUCE record, the picture source (which must read back as the
// same cells) and the VGA's pixels, of the cells alone and as a screen.
#pragma once

#include "ansi_export.h"
#include "bin_import.h"
#include "cell_image_source.h"
#include "vga_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace fuzz_cells {

[[noreturn]] inline void fail(const char *what, const std::string &detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

inline void check_source_round_trip(const qtx::tools::CellImage &img) {
    std::string source;
    try {
        source = qtx::tools::picture_source_of(img);
    } catch (const std::runtime_error &) {
        return; // more attributes than a legend has symbols: refused, and said so
    }
    std::vector<qtx::tools::CellImage> back;
    try {
        back = qtx::tools::parse_cell_images(source, "exported");
    } catch (const qtx::tools::SourceError &e) {
        fail("an exported picture source does not read back:", e.what());
    }
    if (back.size() != 1 || back[0].width != img.width || back[0].height != img.height ||
        back[0].bytes != img.bytes)
        fail("an exported picture source reads back as other cells");
}

// `choice` picks the drawing style, the row breaks and the screen's cursor.
inline void exercise_exports(const qtx::tools::CellImage &img, std::uint8_t choice) {
    int replaced = 0;
    const auto breaks =
        choice & 1 ? qtx::tools::RowBreaks::kPosition : qtx::tools::RowBreaks::kNewline;
    const std::string ansi = qtx::tools::ansi_of(img, breaks, &replaced);
    if (std::any_of(ansi.begin(), ansi.end(), [](char c) { return c == 0x1A; }))
        fail("ANSI art holds the end-of-file byte before its SAUCE record");
    qtx::tools::SauceInfo info;
    info.ice_colours = choice & 2;
    if (qtx::tools::sauce_record(img, info, ansi.size()).size() != 129)
        fail("a SAUCE record that is not the EOF byte and 128 bytes");
    check_source_round_trip(img);

    vga::CellStyle style;
    style.glyph_height = choice & 4 ? 8 : 16;
    style.nine_dots = choice & 8;
    style.blink = static_cast<vga::Blink>((choice >> 4) % 3);
    const vga::Image pixels = vga::cells_image(img.view(), style);
    if (pixels.width != img.width * style.cell_width() ||
        pixels.height != img.height * style.glyph_height ||
        pixels.rgba.size() !=
            static_cast<std::size_t>(pixels.width) * pixels.height * vga::kBytesPerPixel)
        fail("the cells drawn at another size");

    // The image as the program's screen, its top left corner.
    con::Screen s;
    s.set_mode(choice & 0x40 ? con::kTextMode50 : con::kTextMode25);
    const int rows = std::min(img.height, s.rows);
    for (int y = 1; y <= rows; ++y)
        std::memcpy(s.cell(1, y), &img.bytes[con::cell_offset(img.width, 1, y)],
                    static_cast<std::size_t>(img.width) * con::kCellBytes);
    s.cursor_x = 1 + choice % con::kCols;
    s.cursor_y = 1 + choice % s.rows;
    s.cursor_type = choice % 3;
    const vga::Image screen = vga::picture(s, vga::blink_phase_at(choice * 37LL));
    if (screen.width != vga::kPictureWidth || screen.height != vga::kPictureHeight)
        fail("the screen drawn at another size");
}

} // namespace fuzz_cells
