// Holes in a song's render that the score does not account for: a dropout
// (a stretch that falls far under the level around it) is meant only where
// every row it sounds over lies in a break the score marks `quiet`, or in the
// row after one, where the last notes release.
#pragma once

#include "dropouts.h"
#include "score_compiler.h"
#include "song_passes.h"

#include <cstdint>
#include <vector>

namespace qtx::songcheck {

struct Hole {
    tools::Dropout dropout;
    hsc::PlayingRow at; // where it begins
};

std::vector<Hole> unmarked_holes(const hsc::SongPasses &passes, const std::uint8_t *module,
                                 const std::vector<tools::QuietRows> &quiet, int rate);

} // namespace qtx::songcheck
