/*
 * Edits one buffer with room for all 50 patterns, so instruments, cells and order may be set in
 * any sequence; only image() reads the order list, to decide how much to copy out.
 */
#include "module_builder.h"

#include <algorithm>

namespace hsc {

ModuleBuilder::ModuleBuilder() : bytes_(played_bytes(kMaxPatterns), 0) {
    std::fill_n(bytes_.begin() + kOrderOffset, kOrderLength, kEndMarker);
}

ModuleBuilder &ModuleBuilder::instrument(std::size_t index, const Instrument &ins) {
    const InstrumentRecord record = instrument_record(ins);
    std::copy(record.begin(), record.end(),
              bytes_.begin() + static_cast<long>(instrument_offset(index)));
    return *this;
}

ModuleBuilder &ModuleBuilder::order(std::initializer_list<std::uint8_t> entries) {
    // Wipes what a longer earlier list left; at most 51 entries fit before the first pattern.
    std::fill_n(bytes_.begin() + kOrderOffset, kOrderLength, kEndMarker);
    std::copy(entries.begin(), entries.end(), bytes_.begin() + kOrderOffset);
    return *this;
}

ModuleBuilder &ModuleBuilder::cell(std::size_t pattern, std::size_t row, std::size_t channel,
                                   std::uint8_t note, std::uint8_t effect) {
    const std::size_t at = cell_offset(pattern, row, channel);
    bytes_[at] = note;
    bytes_[at + 1] = effect;
    return *this;
}

std::vector<std::uint8_t> ModuleBuilder::image(std::size_t trailing) const {
    const std::uint8_t *module = bytes_.data();
    // Order {0, 2} keeps three patterns, 1587 + 3 * 1152 = 5043 bytes; an empty order leaves just
    // the trailer.
    std::vector<std::uint8_t> out(module, module + module_size(module));
    append_trailer(out, trailing);
    return out;
}

} // namespace hsc
