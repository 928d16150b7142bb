// Converts the chip's own rate to the output rate with a band-limited filter,
// pulling the chip's frames as it needs them. The output is time-aligned with
// the input: what the chip makes at its frame f is heard at output frame
// f * out_rate / chip_rate, though the filter reads a few milliseconds ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct soxr;

namespace hsc {

class ChipResampler {
  public:
    // Fills the buffer with the next frames of the chip.
    using Source = std::function<void(std::int16_t *, std::size_t)>;

    ChipResampler(int from_rate, int to_rate, Source source);
    ~ChipResampler();
    ChipResampler(const ChipResampler &) = delete;
    ChipResampler &operator=(const ChipResampler &) = delete;

    void output(std::int16_t *out, std::size_t frames);
    // Forgets what the filter holds, for a signal that starts afresh.
    void clear();

  private:
    static std::size_t pull(void *self, const void **data, std::size_t frames);

    soxr *soxr_;
    Source source_;
    std::vector<std::int16_t> input_;
};

} // namespace hsc
