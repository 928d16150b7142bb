// Any bytes as an unpacked PC screen font: read or refused, and every glyph
// the glyph tables take is looked up in what was read.
#include "psf_font.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    qtx::tools::Font font;
    try {
        font = qtx::tools::parse_psf(std::vector<unsigned char>(data, data + size), "fuzz.psf");
    } catch (const std::runtime_error &) {
        return 0;
    }
    for (const qtx::tools::Glyph &g : font.glyphs)
        if (g.size() != static_cast<std::size_t>(font.height)) {
            std::fprintf(stderr, "a glyph of %zu rows in a font %d rows high\n", g.size(),
                         font.height);
            std::abort();
        }
    for (bool code_order : {false, true})
        for (int code = 0; code < 256; ++code) {
            try {
                (void)qtx::tools::glyph_for(font, code, code_order, "fuzz.psf");
            } catch (const std::runtime_error &) {
                // no glyph for that code: refused, and said so
            }
        }
    return 0;
}
