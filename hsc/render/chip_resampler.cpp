#include "chip_resampler.h"

#include <soxr.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace hsc {

namespace {

// Small pulls keep the chip close to what is heard: it runs this many frames
// ahead at most, besides the filter's own reach.
constexpr std::size_t kPullFrames = 128;

class SoxrResampler : public ChipResampler {
  public:
    SoxrResampler(int from_rate, int to_rate, Source source);
    ~SoxrResampler() override;
    SoxrResampler(const SoxrResampler &) = delete;
    SoxrResampler &operator=(const SoxrResampler &) = delete;

    void output(std::int16_t *out, std::size_t frames) override;
    void clear() override;

  private:
    static std::size_t pull(void *self, const void **data, std::size_t frames);

    soxr *soxr_;
    Source source_;
    std::vector<std::int16_t> input_;
};

SoxrResampler::SoxrResampler(int from_rate, int to_rate, Source source)
    : soxr_(nullptr), source_(std::move(source)), input_(kPullFrames) {
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    // Dither would make two renders of one song differ.
    io.flags = SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(from_rate, to_rate, 1, &error, &io, &quality, nullptr);
    if (error) throw std::runtime_error(error);
    soxr_set_input_fn(soxr_, &SoxrResampler::pull, this, kPullFrames);
}

SoxrResampler::~SoxrResampler() {
    soxr_delete(soxr_);
}

std::size_t SoxrResampler::pull(void *self, const void **data, std::size_t frames) {
    auto *r = static_cast<SoxrResampler *>(self);
    frames = std::min(frames, r->input_.size());
    r->source_(r->input_.data(), frames);
    *data = r->input_.data();
    return frames;
}

void SoxrResampler::output(std::int16_t *out, std::size_t frames) {
    while (frames > 0) {
        const std::size_t done = soxr_output(soxr_, out, frames);
        if (done == 0) { // cannot happen with a source that never ends; stay silent
            std::fill(out, out + frames, 0);
            return;
        }
        out += done;
        frames -= done;
    }
}

void SoxrResampler::clear() {
    // Clearing forgets the input function too.
    soxr_clear(soxr_);
    soxr_set_input_fn(soxr_, &SoxrResampler::pull, this, kPullFrames);
}

} // namespace

std::unique_ptr<ChipResampler> make_chip_resampler(int from_rate, int to_rate,
                                                   ChipResampler::Source source) {
    return std::make_unique<SoxrResampler>(from_rate, to_rate, std::move(source));
}

} // namespace hsc
