// Any text as a picture source: read as images or refused with a placed
// error, and every image read goes through the exports and the drawing.
#include "cell_exports.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<qtx::tools::CellImage> images;
    try {
        images = qtx::tools::parse_cell_images(
            std::string(reinterpret_cast<const char *>(data), size), "fuzz.img");
    } catch (const qtx::tools::SourceError &e) {
        if (std::string(e.what()).rfind("fuzz.img:", 0) != 0)
            fuzz_cells::fail("an unplaced error:", e.what());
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
