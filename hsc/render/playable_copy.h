// What the player plays of a module: a copy it can read without straying out
// of its tables.
#pragma once

#include "module_layout.h"

#include <cstdint>
#include <vector>

namespace hsc {

// A copy of the module's played bytes in which jumps that would land on
// another jump or on an end marker end the song instead, and instrument
// numbers are kept below 128. Empty when the module has no playable first
// position.
std::vector<std::uint8_t> playable_copy(const std::uint8_t *module);

} // namespace hsc
