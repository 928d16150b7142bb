// A raw .BIN back into the picture source form, legend made from its colours.
#pragma once
#include "cell_image_source.h"

#include <string>

namespace qtx::tools {

// Throws std::runtime_error when the image cannot be written as a source
// (more attributes than the legend has symbols).
std::string picture_source_of(const CellImage &img);

} // namespace qtx::tools
