// Bursts where a note is struck over one still sounding: the chip restarts
// the phase (and the envelope from where it was), and the jump sprays the top
// of the spectrum. A restrike bursts when the band above 6 kHz carries 10 dB
// more power over its first 3 ms than over the 20 ms after them.
#pragma once

#include "module_notes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qtx::songcheck {

struct RestrikeBursts {
    std::size_t bursts = 0;
    std::size_t restrikes = 0;      // key-ons over a sounding note
    std::vector<std::size_t> where; // the bursting notes, indexes into the notes
    double percent() const { return restrikes ? 100.0 * bursts / restrikes : 0; }
};

// The restrikes of `channel` in `solo`, a render of that channel alone at
// `rate`; a note counts as sounding when the render is audible just before.
RestrikeBursts count_restrike_bursts(const ModuleNotes &m, unsigned channel,
                                     std::span<const std::int16_t> solo, int rate);

} // namespace qtx::songcheck
