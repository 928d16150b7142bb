/*
 * Cuts the patterns a song plays into bars and compares the bars as strings of raw cell bytes. One
 * multiset takes the bars of the whole order list, the other those from the loop target on; their
 * sizes with and without duplicates are the result.
 */
#include "loop_bars.h"

#include "module_layout.h"
#include "song_passes.h"

#include <algorithm>
#include <set>
#include <string>

namespace qtx::songcheck {

namespace {

constexpr std::size_t kRowsPerBar = 16;

// Rows of the pattern that play: all, or up to a break.
std::size_t played_rows(const std::uint8_t *module, std::size_t pattern) {
    // The row that holds the break still plays, hence row + 1: a break in row 31 leaves 32 rows,
    // or two bars. In an instrument change the second byte is the instrument, so it is not tested
    // as an effect.
    for (std::size_t row = 0; row < hsc::kRowsPerPattern; ++row)
        for (std::size_t c = 0; c < hsc::kChannels; ++c) {
            const std::uint8_t *cell = module + hsc::cell_offset(pattern, row, c);
            if (!hsc::is_instrument_change(cell[0]) && (cell[1] == 0x01 || (cell[1] >> 4) == 0xD))
                return row + 1;
        }
    return hsc::kRowsPerPattern;
}

// Each bar of the position's pattern, as its cells.
void add_bars(const std::uint8_t *module, std::size_t pattern, std::multiset<std::string> &bars) {
    const std::size_t rows = played_rows(module, pattern);
    for (std::size_t first = 0; first < rows; first += kRowsPerBar) {
        const std::size_t last = std::min(rows, first + kRowsPerBar);
        // The cells from one row's start to a later row's start are taken as one run of bytes, so
        // to is one past the bar's last cell.
        const auto *from =
            reinterpret_cast<const char *>(module + hsc::cell_offset(pattern, first, 0));
        const auto *to =
            reinterpret_cast<const char *>(module + hsc::cell_offset(pattern, last, 0));
        bars.emplace(from, to);
    }
}

std::size_t unlike(const std::multiset<std::string> &bars) {
    return std::set<std::string>(bars.begin(), bars.end()).size();
}

} // namespace

LoopBars loop_bars(const std::uint8_t *module) {
    const std::uint8_t *order = module + hsc::kOrderOffset;
    std::size_t end = 0;
    for (; end < hsc::kPlayedPositions && hsc::is_pattern_entry(order[end]); ++end) {
    }
    // Without an entry that ends the list, the loop starts at position 0. A target past the end is
    // held to end, which leaves the loop without bars.
    const std::size_t target =
        end < hsc::kPlayedPositions ? std::min<std::size_t>(hsc::loop_target(module), end) : 0;
    std::multiset<std::string> loop, song;
    for (std::size_t pos = 0; pos < end; ++pos) {
        add_bars(module, order[pos], song);
        if (pos >= target) add_bars(module, order[pos], loop);
    }
    return {loop.size(), unlike(loop), unlike(song)};
}

} // namespace qtx::songcheck
