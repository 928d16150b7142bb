/*
 * Goes through the notes in start order, remembers each channel's latest melodic note and tests a
 * new note against those of the other channels. Only the later note looks back, so a pair is
 * counted once.
 */
#include "clashes.h"

#include "module_layout.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace qtx::songcheck {

Clashes count_clashes(const ModuleNotes &m) {
    Clashes out;
    std::array<std::optional<std::size_t>, hsc::kChannels> last{};
    for (std::size_t i = 0; i < m.notes.size(); ++i) {
        const Note &n = m.notes[i];
        if (!n.melodic) continue;
        ++out.note_starts;
        for (unsigned c = kFirstMelodicChannel; c < hsc::kChannels; ++c) {
            if (c == n.channel || !last[c]) continue;
            const Note &other = m.notes[*last[c]];
            // A note that ends at tick 40 does not clash with one that starts at 40.
            if (other.end <= n.start) continue;
            // Pitches 60 and 61 match, as do 60 and 73; 60 and 71, 11 apart, do not.
            if (std::abs(other.pitch - n.pitch) % 12 != 1) continue;
            ++out.clashes;
            out.where.push_back({*last[c], i});
        }
        last[n.channel] = i;
    }
    return out;
}

} // namespace qtx::songcheck
