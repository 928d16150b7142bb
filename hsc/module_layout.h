// The HSC-Tracker module format: where the parts of a module lie, what its
// bytes mean, and how long a module is when only its image is known (the
// order list tells how many patterns follow). The song compiler, its
// listing, the module builder, the checker and the player all read it here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsc {

constexpr std::size_t kInstrumentCount = 128;
constexpr std::size_t kInstrumentBytes = 12;
constexpr std::size_t kOrderOffset = kInstrumentCount * kInstrumentBytes; // 1536
constexpr std::size_t kOrderLength = 51;
constexpr std::size_t kPatternOffset = kOrderOffset + kOrderLength; // 1587
constexpr std::size_t kRowsPerPattern = 64;
constexpr std::size_t kChannels = 9;
constexpr std::size_t kCellBytes = 2;                                           // note, then effect
constexpr std::size_t kPatternBytes = kRowsPerPattern * kChannels * kCellBytes; // 1152
constexpr std::size_t kMaxPatterns = 50;
constexpr std::size_t kPlayedPositions = 50; // position 50 is never reached

// Order list entries: below 0x80 a pattern, 0x80..0xB1 a jump, above that the end.
constexpr std::uint8_t kJumpFlag = 0x80;
constexpr std::uint8_t kFirstEndMarker = 0xB2;
constexpr std::uint8_t kEndMarker = 0xFF; // the one end marker a module is written with
constexpr bool is_pattern_entry(std::uint8_t e) {
    return e < kJumpFlag;
}
constexpr bool is_jump_entry(std::uint8_t e) {
    return e >= kJumpFlag && e < kFirstEndMarker;
}
constexpr bool is_end_entry(std::uint8_t e) {
    return e >= kFirstEndMarker;
}
constexpr std::uint8_t jump_entry(std::size_t position) {
    return static_cast<std::uint8_t>(kJumpFlag | position);
}
constexpr std::size_t jump_target(std::uint8_t e) {
    return e & 0x7F;
}

// Note bytes of a cell: 1..96 a note (C-0 up, twelve a octave), the key-off,
// or with the top bit set an instrument change to the effect byte's number.
constexpr std::uint8_t kNoNote = 0;
constexpr std::uint8_t kHighestNote = 96;
constexpr std::uint8_t kNotesPerOctave = 12;
constexpr std::uint8_t kKeyOffNote = 0x7F;
constexpr std::uint8_t kInstrumentChange = 0x80;
constexpr bool is_instrument_change(std::uint8_t note) {
    return (note & kInstrumentChange) != 0;
}

// Where the cell of `channel` in `row` of `pattern` starts.
constexpr std::size_t cell_offset(std::size_t pattern, std::size_t row, std::size_t channel) {
    return kPatternOffset + pattern * kPatternBytes + (row * kChannels + channel) * kCellBytes;
}

// An instrument by its parameters, in stored order (carrier before modulator).
struct Instrument {
    std::uint8_t carrier_flags, modulator_flags; // AM VIB EG KSR MULT
    std::uint8_t carrier_level, modulator_level; // KSL / TL
    std::uint8_t carrier_attack_decay, modulator_attack_decay;
    std::uint8_t carrier_sustain_release, modulator_sustain_release;
    std::uint8_t feedback_connection;
    std::uint8_t carrier_wave, modulator_wave;
    std::uint8_t fine_tune; // high nibble
};

using InstrumentRecord = std::array<std::uint8_t, kInstrumentBytes>;

// Where instrument `n` starts; instruments come first in a module.
constexpr std::size_t instrument_offset(std::size_t n) {
    return n * kInstrumentBytes;
}

// The stored bytes of an instrument.
constexpr InstrumentRecord instrument_record(const Instrument &i) {
    return {i.carrier_flags,           i.modulator_flags,
            i.carrier_level,           i.modulator_level,
            i.carrier_attack_decay,    i.modulator_attack_decay,
            i.carrier_sustain_release, i.modulator_sustain_release,
            i.feedback_connection,     i.carrier_wave,
            i.modulator_wave,          i.fine_tune};
}

// The instrument whose stored bytes start at `record`.
constexpr Instrument instrument_at(const std::uint8_t *record) {
    return {record[0], record[1], record[2], record[3], record[4],  record[5],
            record[6], record[7], record[8], record[9], record[10], record[11]};
}

// Number of patterns the module holds: one more than the highest pattern number
// in the order list before its end marker; 0 when the list starts without one.
constexpr std::size_t pattern_count(const std::uint8_t *module) {
    const std::uint8_t *order = module + kOrderOffset;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < kPlayedPositions && !is_end_entry(order[pos]); ++pos) {
        if (is_pattern_entry(order[pos]) && order[pos] < kMaxPatterns && order[pos] + 1u > count)
            count = order[pos] + 1u;
    }
    return order[0] < kMaxPatterns ? count : 0;
}

// Bytes the player reads of a module of `patterns` patterns.
constexpr std::size_t played_bytes(std::size_t patterns) {
    return kPatternOffset + patterns * kPatternBytes;
}

// Bytes the player reads: instruments, order list and the patterns counted above.
constexpr std::size_t module_size(const std::uint8_t *module) {
    const std::size_t patterns = pattern_count(module);
    return patterns == 0 ? 0 : played_bytes(patterns);
}

// Stored images go on for one or two bytes after what the player reads, as
// tracker files end: FF alone, or 00 FF.
constexpr std::size_t kMaxTrailingBytes = 2;
inline void append_trailer(std::vector<std::uint8_t> &image, std::size_t trailing) {
    if (trailing == kMaxTrailingBytes) image.push_back(0x00);
    if (trailing > 0) image.push_back(0xFF);
}

} // namespace hsc
