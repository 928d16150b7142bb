/*
 * Names the techniques found in a song's instrument records, notes, effects and row times. The
 * counts are gathered first and compared with their thresholds at the end, so the names come out
 * in the same order for every song. The search for doubled pitches stops at the first later start,
 * so it needs the notes struck together to stand side by side.
 */
#include "techniques.h"

#include "module_layout.h"

#include <algorithm>
#include <map>
#include <set>

namespace qtx::songcheck {

namespace {

constexpr std::uint8_t kVibratoBit = 0x40;
// Fewer uses than this are a slip, not a technique.
constexpr std::size_t kUses = 4;

const std::uint8_t *record(const std::uint8_t *module, unsigned instrument) {
    return module + hsc::instrument_offset(instrument);
}

// Whether the mean row length of one position differs from another's by
// more than a listener's 3 %.
bool tempo_changes(const ModuleNotes &m) {
    std::map<unsigned, std::pair<std::uint64_t, std::uint64_t>> ticks_rows; // per position
    for (std::size_t r = 0; r < m.row_ticks.size(); ++r) {
        // The last row has no successor, so it lasts until the end of the pass.
        const std::uint64_t next = r + 1 < m.row_ticks.size() ? m.row_ticks[r + 1] : m.pass_ticks;
        auto &[ticks, rows] = ticks_rows[m.row_positions[r]];
        ticks += next - m.row_ticks[r];
        ++rows;
    }
    double slowest = 0, fastest = 1e9;
    for (const auto &[position, tr] : ticks_rows) {
        // The mean hides uneven rows inside a position: 6 and 7 ticks in turn are 6.5. Means of 6
        // and 6.5 count as a change, being over 6.18, but 6 and 6.1 do not. With no rows, 0
        // against 1e9 gives false.
        const double row = static_cast<double>(tr.first) / static_cast<double>(tr.second);
        slowest = std::max(slowest, row);
        fastest = std::min(fastest, row);
    }
    return slowest > fastest * 1.03;
}

} // namespace

std::vector<std::string> techniques(const std::uint8_t *module, const ModuleNotes &m) {
    std::vector<std::string> found;
    std::size_t wave = 0, vibrato = 0, detuned = 0;
    for (const Note &n : m.notes) {
        if (n.channel != kLeadChannel || !n.melodic) continue;
        const std::uint8_t *r = record(module, n.instrument);
        wave += (r[9] | r[10]) != 0;
        vibrato += ((r[0] | r[1]) & kVibratoBit) != 0;
    }
    // The same pitch struck at once on two voices whose fine tunes differ.
    for (std::size_t i = 0; i < m.notes.size(); ++i)
        for (std::size_t j = i + 1; j < m.notes.size() && m.notes[j].start == m.notes[i].start;
             ++j) {
            // Only the top four bits of byte 11 are compared: 0x10 and 0x2F differ, 0x10 and 0x1F
            // do not.
            const Note &a = m.notes[i], &b = m.notes[j];
            if (a.melodic && b.melodic && a.pitch == b.pitch &&
                record(module, a.instrument)[11] >> 4 != record(module, b.instrument)[11] >> 4)
                ++detuned;
        }
    std::size_t slides = 0, breaks = 0, swells = 0;
    std::map<unsigned, std::set<unsigned>> feedback, modulator;
    for (const Effect &e : m.effects) {
        if (e.command == 0x1 || e.command == 0x2) slides += e.channel == kLeadChannel;
        if (e.command == 0x0 && e.value == 0x1) ++breaks;
        if ((e.command == 0xA || e.command == 0xC) && !e.with_note &&
            e.channel >= kFirstMelodicChannel)
            ++swells;
        if (e.command == 0x6) feedback[e.channel].insert(e.value);
        if (e.command == 0xB) modulator[e.channel].insert(e.value);
    }
    // The sets drop repeats, so 2, 5, 2, 5 is two values and no sweep; it takes three different
    // ones on the same channel.
    const auto sweeps = [](const std::map<unsigned, std::set<unsigned>> &by_channel) {
        return std::any_of(by_channel.begin(), by_channel.end(),
                           [](const auto &c) { return c.second.size() >= 3; });
    };
    if (wave >= kUses) found.emplace_back("wave lead");
    if (vibrato >= kUses) found.emplace_back("vibrato lead");
    if (slides >= kUses) found.emplace_back("lead slides");
    if (detuned >= kUses) found.emplace_back("detuned double");
    if (breaks > 0) found.emplace_back("short phrases");
    if (swells >= kUses) found.emplace_back("swells");
    if (sweeps(feedback)) found.emplace_back("feedback sweep");
    if (sweeps(modulator)) found.emplace_back("modulator sweep");
    if (tempo_changes(m)) found.emplace_back("tempo change");
    return found;
}

} // namespace qtx::songcheck
