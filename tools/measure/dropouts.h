// Where the sound falls away as a listener would notice it: 10 ms windows far
// under the level of the seconds around them, for long enough to hear a hole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qtx::tools {

struct DropoutRule {
    double window = 0.010;    // seconds a level is taken over
    double context = 3.0;     // seconds around a window whose median level it is held against
    double depth_db = 18;     // how far under that median counts as gone
    double min_length = 0.06; // seconds it must stay gone
};

struct Dropout {
    double start, length; // seconds
    double depth_db;      // the deepest window under its median
};

std::vector<Dropout> find_dropouts(std::span<const std::int16_t> samples, int rate,
                                   const DropoutRule &rule = {});

} // namespace qtx::tools
