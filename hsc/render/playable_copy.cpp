#include "playable_copy.h"

namespace hsc {

std::vector<std::uint8_t> playable_copy(const std::uint8_t *module) {
    const std::size_t patterns = pattern_count(module);
    if (patterns == 0) return {};
    std::vector<std::uint8_t> copy(module, module + module_size(module));
    std::uint8_t *order = copy.data() + kOrderOffset;

    // The player turns every entry it cannot resolve into an end marker; do the
    // same first so that the jump check below sees what the player will see.
    for (std::size_t pos = 0; pos < kOrderLength; ++pos) {
        const std::size_t target = jump_target(order[pos]);
        if (target > 0x31 || target >= patterns) order[pos] = kEndMarker;
    }
    for (std::size_t pos = 0; pos < kOrderLength; ++pos) {
        if (is_jump_entry(order[pos]) && !is_pattern_entry(order[jump_target(order[pos])]))
            order[pos] = kEndMarker;
    }
    for (std::size_t cell = kPatternOffset; cell + 1 < copy.size(); cell += kCellBytes) {
        if (is_instrument_change(copy[cell])) copy[cell + 1] &= 0x7F;
    }
    return copy;
}

} // namespace hsc
