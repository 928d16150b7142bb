// The checks that take the whole score (the lines it must have, the order
// list, the loop, the size) and the module image it becomes.
#pragma once

#include "score.h"
#include "score_compiler.h"

namespace qtx::tools {

// Fills `song` from the score; leaves its image empty when `song.errors` holds any fault.
void assemble_module(const Score &score, CompiledSong &song);

} // namespace qtx::tools
