/*
 * Assembles a music module's bytes in memory, for a player that reads them as one image. The
 * constructor lays out a buffer for the largest module, the chained setters write into it at fixed
 * offsets, and image() copies out the part in use. Callers keep indexes and list lengths within
 * the layout.
 */
#include "module_builder.h"

#include <algorithm>

namespace hsc {

ModuleBuilder::ModuleBuilder() : bytes_(pattern_offset + max_patterns * pattern_bytes, 0) {
    std::fill_n(bytes_.begin() + order_offset, order_length, 0xFF);
}

ModuleBuilder &ModuleBuilder::instrument(std::size_t index, const Instrument &ins) {
    const std::array<std::uint8_t, instrument_bytes> record = {
        ins.carrier_flags,           ins.modulator_flags,
        ins.carrier_level,           ins.modulator_level,
        ins.carrier_attack_decay,    ins.modulator_attack_decay,
        ins.carrier_sustain_release, ins.modulator_sustain_release,
        ins.feedback_connection,     ins.carrier_wave,
        ins.modulator_wave,          ins.fine_tune};
    std::copy(record.begin(), record.end(), bytes_.begin() + index * instrument_bytes);
    return *this;
}

ModuleBuilder &ModuleBuilder::order(std::initializer_list<std::uint8_t> entries) {
    // Clears what an earlier, longer list left behind its new end.
    std::fill_n(bytes_.begin() + order_offset, order_length, 0xFF);
    std::copy(entries.begin(), entries.end(), bytes_.begin() + order_offset);
    return *this;
}

ModuleBuilder &ModuleBuilder::cell(std::size_t pattern, std::size_t row, std::size_t channel,
                                   std::uint8_t note, std::uint8_t effect) {
    // A row holds its channels side by side, two bytes each: row 2, channel 3 starts (2 * channels
    // + 3) * 2 bytes into its pattern.
    const std::size_t at =
        pattern_offset + pattern * pattern_bytes + (row * channels + channel) * 2;
    bytes_[at] = note;
    bytes_[at + 1] = effect;
    return *this;
}

std::vector<std::uint8_t> ModuleBuilder::image(std::size_t trailing) const {
    std::vector<std::uint8_t> out(bytes_.begin(), bytes_.begin() + module_size(bytes_.data()));
    for (std::size_t i = 0; i < trailing; ++i)
        out.push_back(i % 2 == 0 ? 0x00 : 0xFF);
    return out;
}

} // namespace hsc
