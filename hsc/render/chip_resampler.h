// Converts the chip's own rate to an output rate with a band-limited filter,
// pulling the chip's frames as it needs them. The output is time-aligned with
// the input: what the chip makes at its frame f is heard at output frame
// f * out_rate / chip_rate, though the filter reads a few milliseconds ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace hsc {

class ChipResampler {
  public:
    // Fills the buffer with the next frames of the chip.
    using Source = std::function<void(std::int16_t *, std::size_t)>;

    virtual ~ChipResampler() = default;
    virtual void output(std::int16_t *out, std::size_t frames) = 0;
    // Forgets what the filter holds, for a signal that starts afresh.
    virtual void clear() = 0;
};

// Chosen at link time, by the one file linked that defines it:
//   hsc/render/chip_resampler.cpp  libsoxr's high-quality filter (hsc_render, and the page's
//                                  player-resampling.wasm)
//   hsc/web/chip_rate_only.cpp     none, for the page's player.wasm, which only plays at the
//                                  chip's rate
std::unique_ptr<ChipResampler> make_chip_resampler(int from_rate, int to_rate,
                                                   ChipResampler::Source source);

} // namespace hsc
