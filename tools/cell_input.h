// Reading a cell image for the export tools: a raw .BIN (cells only, so the
// width comes from the caller) or one image of a picture source.
#pragma once
#include "cell_image_source.h"

#include <string>

namespace qtx::tools {

// `name` picks the image of a picture source (may be empty when the source
// holds one image); `width` is the row length of a .BIN. Throws
// std::runtime_error (or SourceError) with the file named.
CellImage load_cell_image(const std::string &path, const std::string &name, int width);

// A raw .BIN's cells; the height follows from the size.
CellImage cell_image_from_bin(const std::string &bytes, int width, const std::string &name);

bool is_picture_source(const std::string &path);

} // namespace qtx::tools
