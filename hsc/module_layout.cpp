#include "module_layout.h"

#include <algorithm>

namespace hsc {

std::size_t pattern_count(const std::uint8_t *module) {
    const std::uint8_t *order = module + order_offset;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < played_positions && !is_end_entry(order[pos]); ++pos) {
        if (is_pattern_entry(order[pos]) && order[pos] < max_patterns)
            count = std::max<std::size_t>(count, order[pos] + 1u);
    }
    return order[0] < max_patterns ? count : 0;
}

std::vector<std::uint8_t> playable_copy(const std::uint8_t *module) {
    const std::size_t patterns = pattern_count(module);
    if (patterns == 0) return {};
    std::vector<std::uint8_t> copy(module, module + module_size(module));
    std::uint8_t *order = copy.data() + order_offset;

    // The player turns every entry it cannot resolve into an end marker; do the
    // same first so that the jump check below sees what the player will see.
    for (std::size_t pos = 0; pos < order_length; ++pos) {
        std::uint8_t target = order[pos] & 0x7F;
        if (target > 0x31 || target >= patterns) order[pos] = 0xFF;
    }
    for (std::size_t pos = 0; pos < order_length; ++pos) {
        if (is_jump_entry(order[pos]) && !is_pattern_entry(order[order[pos] & 0x7F]))
            order[pos] = 0xFF;
    }
    for (std::size_t cell = pattern_offset; cell + 1 < copy.size(); cell += 2) {
        if (copy[cell] & 0x80) copy[cell + 1] &= 0x7F;
    }
    return copy;
}

} // namespace hsc
