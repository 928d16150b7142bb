// Checks an HSC-Tracker module image for what would make the player read
// past its tables or play something other than what was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hsc {

struct ModuleReport {
    std::size_t patterns = 0;          // patterns the order list uses
    std::size_t played_bytes = 0;      // bytes the player reads
    std::vector<std::string> problems; // empty when the module is sound
};

// `size` is the length of the whole stored image, trailing bytes included.
ModuleReport check_module(const std::uint8_t *image, std::size_t size);

} // namespace hsc
