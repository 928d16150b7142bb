// A song as a listener meets it: its first pass, then the part that repeats
// once more, rendered through the player.
#pragma once

#include "song_renderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsc {

// The order position the song goes on at after its last one.
unsigned loop_target(const std::uint8_t *module);

// The row sounding, and the order position it belongs to.
struct PlayingRow {
    unsigned order = 0, row = 0;
};

// Frames of the render a PlayingRow stands for.
constexpr std::size_t kPassBlock = 64;

struct SongPasses {
    std::vector<std::int16_t> samples; // the first pass and one loop, at the renderer's rate
    std::vector<PlayingRow> playing;   // one for each kPassBlock frames
    std::size_t loop_start = 0;        // frame where the loop target first begins
    std::size_t first_end = 0;         // frame where the first pass ends and the loop begins again
    bool complete = false;             // the loop came round again within the limit
};

// Plays the module from its start on `player` until it has come back to its
// loop target a second time, or for `max_seconds`.
SongPasses render_passes(SongRenderer &player, const std::uint8_t *module, double max_seconds);

} // namespace hsc
