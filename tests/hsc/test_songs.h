// Small modules for the player's tests.
#pragma once

#include "module_builder.h"

#include <cstdint>
#include <vector>

namespace test_songs {

// A steady sine (EG sustain, instant attack, no modulation) on channel 0.
constexpr hsc::Instrument kSine = {0x21, 0x21, 0x00, 0x3F, 0xF0, 0xF0,
                                   0x0F, 0x0F, 0x00, 0,    0,    0x30};
// A plucked FM sound that decays: it sounds only where notes are struck.
constexpr hsc::Instrument kPluck = {0x01, 0x02, 0x00, 0x14, 0xF6, 0xF6,
                                    0x77, 0x77, 0x08, 0,    0,    0x30};

// One pattern: the sine struck at row 0 and held through the pattern.
std::vector<std::uint8_t> held_tone(std::uint8_t note = 49);

// Two patterns of a short tune on three channels, order 0 1 then the end.
std::vector<std::uint8_t> tune();

} // namespace test_songs
