// How much of a song's loop the listener has already heard: a 4-bar block
// (one pattern as played) that brings back an earlier block of the loop cell
// for cell, on every channel, is a literal copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qtx::songcheck {

struct Repetition {
    std::size_t blocks = 0; // positions of the loop
    std::size_t copies = 0; // of them, ones heard before in the loop
    double percent() const { return blocks ? 100.0 * copies / blocks : 0; }
};

Repetition literal_repetition(const std::uint8_t *module);

} // namespace qtx::songcheck
