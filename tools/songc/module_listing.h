// A module's patterns printed the way a tracker shows them, to review what
// a score compiled to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qtx::tools {

// "C-4 .." for a note, "... C2" for an effect alone, "=== .." for a key-off,
// "@12" for an instrument change, "... .." for an empty cell.
std::string cell_text(std::uint8_t note, std::uint8_t effect);

// The order list, then every pattern: one line a row, nine cells a line.
std::string module_listing(const std::vector<std::uint8_t> &module,
                           const std::vector<std::string> &pattern_names);

} // namespace qtx::tools
