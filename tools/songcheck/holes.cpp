/*
 * Finds the dropouts in a render and keeps those that the score's quiet marks do not explain. Each
 * dropout's seconds are turned into a range of playback blocks, and the row recorded for each
 * block is looked up in the marked breaks.
 */
#include "holes.h"

#include "module_layout.h"

#include <algorithm>

namespace qtx::songcheck {

namespace {

bool in_marked_break(const hsc::SongPasses &passes, const std::uint8_t *module,
                     const std::vector<tools::QuietRows> &quiet, std::size_t first,
                     std::size_t last) {
    for (std::size_t b = first; b <= last && b < passes.playing.size(); ++b) {
        const hsc::PlayingRow at = passes.playing[b];
        const std::size_t pattern = module[hsc::kOrderOffset + at.order];
        // Breaks are marked by pattern, so a mark holds wherever the order list plays that
        // pattern. Rows 8 to 11 marked quiet accept rows 8 to 12.
        const bool marked = std::any_of(quiet.begin(), quiet.end(), [&](const auto &q) {
            return q.pattern == pattern && at.row >= q.first && at.row <= q.last + 1;
        });
        if (!marked) return false;
    }
    return true;
}

} // namespace

std::vector<Hole> unmarked_holes(const hsc::SongPasses &passes, const std::uint8_t *module,
                                 const std::vector<tools::QuietRows> &quiet, int rate) {
    std::vector<Hole> holes;
    for (const tools::Dropout &d : tools::find_dropouts(passes.samples, rate)) {
        // Seconds become a frame, cut to a whole number, before the integer division gives the
        // block holding it.
        const auto first = static_cast<std::size_t>(d.start * rate) / hsc::kPassBlock;
        const auto last = static_cast<std::size_t>((d.start + d.length) * rate) / hsc::kPassBlock;
        if (in_marked_break(passes, module, quiet, first, last)) continue;
        const hsc::PlayingRow at = passes.playing.empty()
                                       ? hsc::PlayingRow{}
                                       : passes.playing[std::min(first, passes.playing.size() - 1)];
        holes.push_back({d, at});
    }
    return holes;
}

} // namespace qtx::songcheck
