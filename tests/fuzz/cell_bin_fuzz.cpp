// Any bytes as a raw .BIN (the first byte picks the row length): refused
// unless they make whole rows, and then through the exports and the drawing.
#include "cell_exports.h"
#include "cell_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const int width = data[0];
    qtx::tools::CellImage img;
    try {
        img = qtx::tools::cell_image_from_bin(
            std::string(reinterpret_cast<const char *>(data) + 2, size - 2), width, "FUZZ");
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (img.width != width ||
        img.bytes.size() != static_cast<std::size_t>(img.width) * img.height * 2)
        fuzz_cells::fail("a .BIN read at another size");
    fuzz_cells::exercise_exports(img, data[1]);
    return 0;
}
