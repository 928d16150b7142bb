// Builds HSC-Tracker module images in code: a few instruments, an order list
// and the cells that hold notes; everything else stays empty.
#pragma once

#include "module_layout.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace hsc {

class ModuleBuilder {
  public:
    ModuleBuilder();
    ModuleBuilder &instrument(std::size_t index, const Instrument &ins);
    // The entries from position 0; every later position holds the end marker.
    ModuleBuilder &order(std::initializer_list<std::uint8_t> entries);
    ModuleBuilder &cell(std::size_t pattern, std::size_t row, std::size_t channel,
                        std::uint8_t note, std::uint8_t effect = 0);
    // The instruments, the order list and as many patterns as it uses, then
    // `trailing` (0, 1 or 2) bytes as tracker files end.
    std::vector<std::uint8_t> image(std::size_t trailing = 2) const;

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace hsc
