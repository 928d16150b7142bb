// Reading the readable source form of cell images: a glyph layer of code
// page 437 characters in UTF-8 and a colour layer of legend symbols.
#pragma once
#include "cell.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qtx::tools {

struct CellImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes; // character, attribute, row by row
    con::CellView view() const { return {bytes.data(), width, height}; }
};

// A source error with its place: "file:line:column: message".
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<CellImage> parse_cell_images(const std::string &text, const std::string &file_name);
std::vector<CellImage> read_cell_image_file(const std::string &path);

} // namespace qtx::tools
