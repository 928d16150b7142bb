#include "harmony.h"

#include <bitset>

namespace qtx::songcheck {

double chord_changes_per_bar(const ModuleNotes &m) {
    if (m.rows == 0) return 0;
    std::vector<std::bitset<12>> rows(m.row_ticks.size());
    for (const Note &n : m.notes) {
        if (!n.melodic || n.channel < kFirstChordChannel || n.channel > kLastChordChannel) continue;
        for (std::size_t r = 0; r < m.row_ticks.size(); ++r)
            if (n.start <= m.row_ticks[r] && m.row_ticks[r] < n.end)
                rows[r].set(static_cast<std::size_t>(n.pitch) % 12);
    }
    // The chord heard so far: a row that keeps only some of it (a voice keyed
    // off ahead of its next note) leaves it as it was.
    std::size_t changes = 0;
    std::bitset<12> chord;
    for (const std::bitset<12> &now : rows) {
        if (now.count() < 2 || (now & ~chord).none()) continue;
        if (chord.any() && (chord & ~now).any()) ++changes;
        chord = now;
    }
    return 16.0 * static_cast<double>(changes) / static_cast<double>(m.rows);
}

} // namespace qtx::songcheck
