// Any text as a picture source: read as images or refused with a placed
// error, and every image read goes through the exports and the drawing.
#include "cell_exports.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<qtx::tools::CellImage> images;
    try {
        images = qtx::tools::parse_cell_images(
            std::string(reinterpret_cast<const char *>(data), size), "fuzz.img");
    } catch (const qtx::tools::SourceError &e) {
        // "fuzz.img:LINE:COLUMN: ...", the place inside the text.
        int line = 0, column = 0;
        const long lines = std::count(data, data + size, '\n') + 1;
        if (std::sscanf(e.what(), "fuzz.img:%d:%d: ", &line, &column) != 2 || line < 1 ||
            line > lines || column < 1)
            fuzz_cells::fail("an error placed outside the text:", e.what());
        return 0;
    }
    std::uint8_t choice = static_cast<std::uint8_t>(size);
    for (const qtx::tools::CellImage &img : images) {
        if (img.width < 1 || img.width > con::kCols || img.height < 1 ||
            img.bytes.size() != static_cast<std::size_t>(img.width) * img.height * con::kCellBytes)
            fuzz_cells::fail("an image whose cells do not fit its size");
        fuzz_cells::exercise_exports(img, choice++);
    }
    return 0;
}
