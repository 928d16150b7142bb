#include "repetition.h"

#include "module_layout.h"
#include "song_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qtx::songcheck {

Repetition literal_repetition(const std::uint8_t *module) {
    const std::uint8_t *order = module + hsc::kOrderOffset;
    std::size_t target = 0, end = 0;
    for (; end < hsc::kPlayedPositions && hsc::is_pattern_entry(order[end]); ++end) {
    }
    if (end < hsc::kPlayedPositions) target = std::min<std::size_t>(hsc::loop_target(module), end);

    Repetition r;
    std::vector<std::uint8_t> heard; // patterns of the loop so far
    for (std::size_t pos = target; pos < end; ++pos) {
        const std::uint8_t *block = module + hsc::cell_offset(order[pos], 0, 0);
        // Compared by content, so two patterns that came out alike count as one.
        const bool copy = std::any_of(heard.begin(), heard.end(), [&](std::uint8_t p) {
            return std::memcmp(module + hsc::cell_offset(p, 0, 0), block, hsc::kPatternBytes) == 0;
        });
        ++r.blocks;
        r.copies += copy;
        heard.push_back(order[pos]);
    }
    return r;
}

} // namespace qtx::songcheck
