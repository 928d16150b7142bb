// A song heard one channel at a time: a copy of the module whose other
// channels play no notes (their effects, the speed among them, stay), rendered
// through the program's player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qtx::songcheck {

std::vector<std::uint8_t> solo_channel(const std::vector<std::uint8_t> &module, unsigned channel);

// `frames` mono frames of the module from its start, at `rate`.
std::vector<std::int16_t> render_frames(const std::vector<std::uint8_t> &module, std::size_t frames,
                                        int rate);

} // namespace qtx::songcheck
