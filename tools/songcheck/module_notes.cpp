/*
 * Steps through the module's order list once, counting timer ticks instead of making sound. Each
 * row is read twice: first for the effects of its channels, which may change the speed or end the
 * pattern, then for the notes. A note's end is first set from its instrument's envelope and cut
 * short when the channel's next event stops it. The remaining functions turn ticks into frames and
 * beats.
 */
#include "module_notes.h"

#include "module_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace qtx::songcheck {

namespace {

constexpr std::uint8_t kSustainBit = 0x20;
// Ticks a row lasts until an effect sets another speed.
constexpr unsigned kStartSpeed = 2;
constexpr unsigned kRowsPerBar = 16;

// Milliseconds an envelope rate takes to fall 30 dB (rate 3: 2160 ms, each
// step up halves it); two thirds of that is the 20 dB taken as "still heard".
double fall_ms(unsigned rate) {
    // Rate 0 does not fall; the huge value stands for that while staying finite for the cast to
    // ticks.
    if (rate == 0) return 1e9;
    // Rate 5 gives 2160 / 4 * 2 / 3 = 360 ms.
    return 2160.0 * std::pow(2.0, 3.0 - rate) * 2.0 / 3.0;
}

// How long a note of this instrument sounds if nothing stops it, in ticks;
// nullopt when it holds until keyed off.
std::optional<std::uint64_t> decay_ticks(const std::uint8_t *record) {
    if (record[0] & kSustainBit) return std::nullopt;
    const unsigned decay = record[4] & 0x0F;
    const unsigned sustain = record[6] >> 4;
    const unsigned release = record[6] & 0x0F;
    // Sustain levels are 3 dB steps: from 7 down the decay alone passes 20 dB.
    const double ms = sustain >= 7 ? fall_ms(decay) : fall_ms(release);
    // Rounded up, so even the fastest rate lasts one tick; 360 ms are about 6.6 ticks and become
    // 7.
    return static_cast<std::uint64_t>(std::ceil(ms / 1000.0 * kTicksPerSecond));
}

// The note is held by index because the vector of notes grows and may move its elements. It stays
// set after the note has decayed, until the channel's next event.
struct Sounding {
    std::optional<std::size_t> note; // index into the notes
};

} // namespace

// Each frame is worked out from tick 0, so rounding errors do not add up over a song.
std::size_t tick_frame(std::uint64_t tick, int rate) {
    return static_cast<std::size_t>(
        std::llround(static_cast<double>(tick) * rate / kTicksPerSecond));
}

double tempo_bpm(const ModuleNotes &m) {
    if (m.rows == 0) return 0;
    // Two ticks a row make about 0.11 s, which is about 137 beats a minute.
    const double row_seconds = static_cast<double>(m.pass_ticks) / m.rows / kTicksPerSecond;
    return 60.0 / (4 * row_seconds);
}

ModuleNotes module_notes(const std::uint8_t *module) {
    ModuleNotes out;
    std::array<unsigned, hsc::kChannels> instrument{};
    // Until a change cell says otherwise, a channel plays the record of its own number.
    for (unsigned c = 0; c < hsc::kChannels; ++c)
        instrument[c] = c;
    std::array<Sounding, hsc::kChannels> sounding{};
    auto stop = [&](unsigned c, std::uint64_t tick) {
        if (!sounding[c].note) return;
        Note &n = out.notes[*sounding[c].note];
        // A note from tick 10 with 7 ticks of decay ends at 17. A next event at 30 leaves that end
        // alone, one at 12 cuts it to 12; next_event takes the event's tick either way.
        n.end = std::min(n.end, tick);
        n.next_event = tick;
        sounding[c].note.reset();
    };

    const std::uint8_t *order = module + hsc::kOrderOffset;
    unsigned speed = kStartSpeed;
    std::uint64_t tick = 0;
    for (std::size_t pos = 0; pos < hsc::kPlayedPositions; ++pos) {
        const std::uint8_t entry = order[pos];
        if (!hsc::is_pattern_entry(entry)) break;
        bool leave_pattern = false, leave_song = false;
        for (std::size_t row = 0; row < hsc::kRowsPerPattern && !leave_pattern; ++row) {
            out.row_ticks.push_back(tick);
            out.row_positions.push_back(static_cast<unsigned>(pos));
            // Effects come before the notes and before tick advances, so a speed set on one
            // channel already holds for this row. If several channels set it, the highest-numbered
            // one wins.
            for (unsigned c = 0; c < hsc::kChannels; ++c) {
                const std::size_t at = hsc::cell_offset(entry, row, c);
                // The player takes no effect from a change cell: its byte is the instrument.
                if (hsc::is_instrument_change(module[at])) continue;
                const std::uint8_t effect = module[at + 1];
                if (effect != 0)
                    out.effects.push_back({c, static_cast<std::uint8_t>(effect >> 4),
                                           static_cast<std::uint8_t>(effect & 0x0F),
                                           module[at] >= 1 && module[at] <= hsc::kHighestNote, tick,
                                           static_cast<unsigned>(pos)});
                // The nibble 3 gives 4 ticks; adding one keeps the speed between 1 and 16, so time
                // always moves on.
                if ((effect >> 4) == 0xF) speed = (effect & 0x0F) + 1u;
                // The flag is tested when the next row would begin, so the row with the break
                // plays in full.
                if (effect == 0x01) leave_pattern = true;
                if ((effect >> 4) == 0xD) leave_pattern = leave_song = true;
            }
            for (unsigned c = 0; c < hsc::kChannels; ++c) {
                const std::size_t at = hsc::cell_offset(entry, row, c);
                const std::uint8_t note = module[at];
                if (note == hsc::kNoNote) continue;
                // A key-off, a change and a new note each end what the channel was sounding, so
                // this comes before they are told apart.
                stop(c, tick);
                if (hsc::is_instrument_change(note)) {
                    instrument[c] = module[at + 1] & 0x7F;
                } else if (note >= 1 && note <= hsc::kHighestNote) {
                    const std::uint8_t *record = module + hsc::instrument_offset(instrument[c]);
                    const auto decay = decay_ticks(record);
                    Note n;
                    n.channel = c;
                    n.melodic = c >= kFirstMelodicChannel && (record[11] >> 4) != 0;
                    n.pitch = note;
                    n.start = tick;
                    // A sustained note has no end of its own; the largest value lets the minimum
                    // in stop() take the tick of the event that ends it.
                    n.end = decay ? tick + *decay : UINT64_MAX;
                    n.next_event = UINT64_MAX;
                    n.position = static_cast<unsigned>(pos);
                    n.row = static_cast<unsigned>(row);
                    n.row_in_bar = static_cast<unsigned>(row % kRowsPerBar);
                    n.instrument = instrument[c];
                    // Taken before the note is appended, the size is the index it will have.
                    sounding[c].note = out.notes.size();
                    out.notes.push_back(n);
                }
            }
            tick += speed;
            ++out.rows;
        }
        if (leave_song) break;
    }
    out.pass_ticks = tick;
    // Closes the notes still open at the end of the pass, so none keeps the placeholder as its
    // end.
    for (unsigned c = 0; c < hsc::kChannels; ++c)
        stop(c, tick);
    return out;
}

} // namespace qtx::songcheck
