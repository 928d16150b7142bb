#include "song_passes.h"

#include "module_layout.h"

#include <optional>

namespace hsc {

unsigned loop_target(const std::uint8_t *module) {
    for (std::size_t i = 0; i < kOrderLength; ++i) {
        const std::uint8_t e = module[kOrderOffset + i];
        if (is_jump_entry(e)) return static_cast<unsigned>(jump_target(e));
        if (is_end_entry(e)) return 0;
    }
    return 0;
}

SongPasses render_passes(SongRenderer &player, const std::uint8_t *module, double max_seconds) {
    SongPasses out;
    if (!player.play(module, false)) return out;
    const unsigned target = loop_target(module);
    const auto limit = static_cast<std::size_t>(max_seconds * player.rate());
    std::optional<std::size_t> loop_start;
    if (target == 0) loop_start = 0;
    unsigned order = 0;
    int wraps = 0;
    PlayingRow last;
    while (out.samples.size() < limit) {
        const std::size_t at = out.samples.size();
        out.samples.resize(at + kPassBlock);
        player.render(out.samples.data() + at, kPassBlock);
        const PlayerState state = player.state();
        const unsigned now = state.order;
        // The row counter names the next row; after a pattern's last row the
        // position has already moved on.
        if (state.row != 0)
            last = {now, state.row - 1};
        else if (state.worked > 0)
            last.row = static_cast<unsigned>(kRowsPerPattern - 1);
        out.playing.push_back(last);
        // The player moves on to the next position as it plays a pattern's
        // last row, so the target has begun once its first row is played.
        if (!loop_start && now == target && state.row != 0) loop_start = at;
        // The only way back is the jump (or restart) after the last position.
        if (now < order && ++wraps == 1) out.first_end = at;
        order = now;
        if (wraps == 2) {
            out.samples.resize(at);
            out.playing.pop_back();
            out.complete = true;
            break;
        }
    }
    out.loop_start = loop_start.value_or(0);
    return out;
}

} // namespace hsc
