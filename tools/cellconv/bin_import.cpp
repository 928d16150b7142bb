#include "bin_import.h"

#include <stdexcept>

std::string picture_source_of(const CellImage &img) {
    std::string text =
        "# " + img.name + ", imported from its cells\n" + write_cell_image_source(img);
    // The legend has a limited set of symbols: make sure nothing was lost.
    std::vector<CellImage> back = parse_cell_images(text, img.name + ".img");
    if (back.size() != 1 || back[0].bytes != img.bytes)
        throw std::runtime_error(img.name + ": too many different attributes for one legend");
    return text;
}
