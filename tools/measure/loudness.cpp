#include "loudness.h"

#include <ebur128.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace qtx::tools {

namespace {

struct MeterDeleter {
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// A one-channel meter in MODE that has been given every sample.
Meter metered(std::span<const std::int16_t> samples, int rate, int mode) {
    Meter meter(ebur128_init(1, static_cast<unsigned long>(rate), mode));
    if (!meter) throw std::runtime_error("libebur128 cannot meter at this rate");
    if (ebur128_add_frames_short(meter.get(), samples.data(), samples.size()) != EBUR128_SUCCESS)
        throw std::runtime_error("libebur128 refused the samples");
    return meter;
}

// The library's true peak oversamples four times at any rate under 96 kHz,
// the same filter whatever the rate, so a rate there stands for them all.
constexpr int kTruePeakRate = 48000;

} // namespace

double integrated_loudness(std::span<const std::int16_t> samples, int rate) {
    double lufs = 0;
    if (ebur128_loudness_global(metered(samples, rate, EBUR128_MODE_I).get(), &lufs) !=
        EBUR128_SUCCESS)
        throw std::runtime_error("libebur128 gave no integrated loudness");
    return std::isfinite(lufs) ? lufs : -HUGE_VAL;
}

double true_peak(std::span<const std::int16_t> samples) {
    double peak = 0; // linear, 1 at full scale
    if (ebur128_true_peak(metered(samples, kTruePeakRate, EBUR128_MODE_TRUE_PEAK).get(), 0,
                          &peak) != EBUR128_SUCCESS)
        throw std::runtime_error("libebur128 gave no true peak");
    return peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
}

} // namespace qtx::tools
