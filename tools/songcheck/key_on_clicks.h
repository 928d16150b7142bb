// Clicks where a note starts: the chip restarts the phase and the envelope
// from wherever they were, so a note struck over one still sounding can jump.
// A key-on clicks when the largest sample step in its first millisecond is
// more than twice the note's own largest step 5 to 50 ms later.
#pragma once

#include "module_notes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qtx::songcheck {

struct KeyOnClicks {
    std::size_t clicks = 0;
    std::size_t key_ons = 0; // the ones long enough to judge
    double percent() const { return key_ons ? 100.0 * clicks / key_ons : 0; }
};

// The key-ons of `channel` in `solo`, a render of that channel alone at `rate`.
KeyOnClicks count_key_on_clicks(const ModuleNotes &m, unsigned channel,
                                std::span<const std::int16_t> solo, int rate);

} // namespace qtx::songcheck
