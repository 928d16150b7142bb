// Where the parts of an HSC-Tracker module lie, and how long a module is
// when only its image is known (the order list tells how many patterns follow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsc {

constexpr std::size_t instrument_count = 128;
constexpr std::size_t instrument_bytes = 12;
constexpr std::size_t order_offset = instrument_count * instrument_bytes; // 1536
constexpr std::size_t order_length = 51;
constexpr std::size_t pattern_offset = order_offset + order_length; // 1587
constexpr std::size_t rows_per_pattern = 64;
constexpr std::size_t channels = 9;
constexpr std::size_t pattern_bytes = rows_per_pattern * channels * 2; // 1152
constexpr std::size_t max_patterns = 50;
constexpr std::size_t played_positions = 50; // position 50 is never reached

// Order list entries: below 0x80 a pattern, 0x80..0xB1 a jump, above that the end.
constexpr std::uint8_t first_end_marker = 0xB2;
constexpr bool is_pattern_entry(std::uint8_t e) {
    return e < 0x80;
}
constexpr bool is_jump_entry(std::uint8_t e) {
    return e >= 0x80 && e < first_end_marker;
}
constexpr bool is_end_entry(std::uint8_t e) {
    return e >= first_end_marker;
}

// Number of patterns the module holds: one more than the highest pattern number
// in the order list before its end marker; 0 when the list starts without one.
std::size_t pattern_count(const std::uint8_t *module);

// Bytes the player reads: instruments, order list and the patterns counted above.
inline std::size_t module_size(const std::uint8_t *module) {
    std::size_t patterns = pattern_count(module);
    return patterns == 0 ? 0 : pattern_offset + patterns * pattern_bytes;
}

// A copy of the module's played bytes that the player can read without
// straying out of its tables: jumps that would land on another jump or on an
// end marker end the song instead, and instrument numbers are kept below 128.
// Empty when the module has no playable first position.
std::vector<std::uint8_t> playable_copy(const std::uint8_t *module);

} // namespace hsc
