// The player's chip as it was at an earlier commit (QTX_BENCH_LANDED, by
// default the one before the chip's sample loop was reworked), built from
// that commit's own source beside the current one, so that a measurement
// sets the two side by side in one run.
#pragma once

#include "song_renderer.h"

namespace hsc {

// Empty when the build had no git history to take the source from.
SongRenderer::ChipMaker landed_chip();

} // namespace hsc
