// How much of the loop a listener hears anew, bar by bar: a bar (16 rows, or
// the rows left before a pattern break) is the same as another when every
// channel's cells are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qtx::songcheck {

struct LoopBars {
    std::size_t played = 0;   // bars the loop plays
    std::size_t distinct = 0; // different bars among them
    std::size_t written = 0;  // different bars in the whole song as it plays
    double distinct_share() const { return played ? static_cast<double>(distinct) / played : 0; }
    // The share of the song's bars that the loop brings.
    double written_share() const { return written ? static_cast<double>(distinct) / written : 0; }
};

LoopBars loop_bars(const std::uint8_t *module);

} // namespace qtx::songcheck
